// The route log: free text appended to "route_log.txt" beside the map data.
#pragma once

// Appends the text unchanged (no newline added) to <data root><sep>route_log.txt,
// opening and closing the file each time. 1 when written; 0 for a null text,
// before ROUTE_Init, or when the path would be too long or the file cannot
// be opened.
int ROUTE_WriteLog(const char* text);
