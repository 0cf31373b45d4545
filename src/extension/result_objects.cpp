// Result tables as table objects: the live-object registry behind GetSelf, and the road from a
// table to a new host object and back.

#include <map>

#include "extension/live_objects.h"
#include "extension/my_object.h"

namespace morvanix {

namespace {

// Live table objects by identity. Created on first use, lives until the process ends; objects
// enter it in RegisterMembers and leave it in ReleaseMembers.
struct TLiveTableObjects {
  std::map<uint32_t, TMyObject*> Objects;
  uint32_t LastId = 0;  // the identity handed out last
};

TLiveTableObjects& LiveTableObjects() {
  static TLiveTableObjects* registry = new TLiveTableObjects;
  return *registry;
}

}  // namespace

uint32_t RegisterLiveObject(TMyObject* object) {
  TLiveTableObjects& live = LiveTableObjects();
  // Identities increase; after a wrap of the counter those still in use are skipped.
  do {
    ++live.LastId;
  } while (live.LastId == 0 || live.Objects.count(live.LastId) != 0);
  live.Objects.emplace(live.LastId, object);
  return live.LastId;
}

void ForgetLiveObject(uint32_t id) { LiveTableObjects().Objects.erase(id); }

int32_t LiveObjectCount() { return static_cast<int32_t>(LiveTableObjects().Objects.size()); }

TMyObject* TMyObject::ObjectById(uint32_t id) {
  if (id == 0) return nullptr;
  const auto& objects = LiveTableObjects().Objects;
  auto found = objects.find(id);
  return found == objects.end() ? nullptr : found->second;
}

void TMyObject::GetSelf(SAFEARRAY*, platform::TVariant& result) {
  result = platform::TVariant(static_cast<int32_t>(ObjectId));
}

}  // namespace morvanix
