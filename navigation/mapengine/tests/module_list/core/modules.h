// What the demo core calls of its modules.
#pragma once

int DEMO_Answer();
int LATER_Answer();
int CORE_Sum();
