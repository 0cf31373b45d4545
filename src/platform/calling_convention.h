#pragma once

// The host's member-call convention. On i686 the host's member functions take `this` in ECX and
// clean their own stack (thiscall); every function pointer to a host member, and every function the
// substitute host exports as one, carries this attribute. Elsewhere there is one convention and the
// macro is empty.

#if defined(__i386__)
#define MORVANIX_THISCALL __attribute__((thiscall))
// GCC applies thiscall to free functions and function pointers (the code takes `this` in ECX) but
// warns that they are no class members; that is the point here. The native build, where the
// macro is empty, still reports every other attribute warning.
#pragma GCC diagnostic ignored "-Wattributes"
#else
#define MORVANIX_THISCALL
#endif
