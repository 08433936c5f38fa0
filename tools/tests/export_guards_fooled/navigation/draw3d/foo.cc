// An export defined through a macro, with no guard, whose address is taken:
// the check must not take it for a variable.
#define DEFINE_EXPORT(name) \
  extern "C" int name() { throw 1; }
DEFINE_EXPORT(QRE_Foo)
static int (*const kHook)() = &QRE_Foo;
