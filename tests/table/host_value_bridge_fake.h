#pragma once

// A stand-in for the host value bridge in the table engine's unit tests, until the real bridge and
// the substitute host's value library are linked into them. It counts the references taken on
// host contexts (which it never dereferences) and refuses every other call with an error.

#include <map>
#include <vector>

namespace morvanix {

struct CBLContext;

namespace fake_bridge {

// Net references the component holds on each context, and the contexts released, in order.
extern std::map<const CBLContext*, int> ContextReferences;
extern std::vector<const CBLContext*> ContextsReleased;
void Clear();

}  // namespace fake_bridge
}  // namespace morvanix
