/*
 * Carries changes of a shared column list over to the column properties of the other table objects
 * showing it. The constructor records the identities of live objects with the same data owner;
 * each notification looks them up again and passes over those that are gone or now have another
 * owner. Objects made after construction are not reached.
 */
#include "extension/column_followers.h"

#include "extension/live_objects.h"
#include "extension/my_object.h"
#include "table/value_table.h"

namespace morvanix {

namespace {

// The identity of the table whose columns object's table shows, or 0 for an object without one.
uint32_t OwnerIdOf(const TMyObject& object) {
  const TValueTable* table = object.GetTable();
  return table != nullptr ? table->DataOwner()->Id() : 0;
}

}  // namespace

TColumnFollowers::TColumnFollowers(const TMyObject& object) : OwnerId(OwnerIdOf(object)) {
  LiveTableObjects().ForEach([&](const TMyObject* other) {
    if (other != &object && OwnerIdOf(*other) == OwnerId) Objects.push_back(other->Identity());
  });
}

template <typename TVisit>
void TColumnFollowers::ForEach(TVisit visit) const {
  for (uint32_t id : Objects) {
    TMyObject* object = TMyObject::ObjectById(id);
    if (object != nullptr && OwnerIdOf(*object) == OwnerId) visit(*object);
  }
}

void TColumnFollowers::Added(TColumn& column) const {
  ForEach([&](TMyObject& object) { object.RegisterColumnPropertyIfFree(&column); });
}

void TColumnFollowers::Deleting(TColumn& column) const {
  ForEach([&](TMyObject& object) { object.RemoveColumnProperty(&column); });
}

// Removal comes first: it finds the property by its tag even under the old name, and registering
// first would leave the column with two properties.
void TColumnFollowers::Renamed(TColumn& column) const {
  ForEach([&](TMyObject& object) {
    object.RemoveColumnProperty(&column);
    object.RegisterColumnPropertyIfFree(&column);
  });
}

// Must run while the columns still exist, because each follower collects the tags to remove from
// its table's current columns.
void TColumnFollowers::Clearing() const {
  ForEach([](TMyObject& object) { object.RemoveAllColumnProperties(); });
}

void TColumnFollowers::Loaded() const {
  ForEach([](TMyObject& object) { object.RegisterAllColumnProperties(); });
}

}  // namespace morvanix
