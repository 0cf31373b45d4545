#pragma once

// The other table objects that show the same columns as one object. A subset has no columns of
// its own: its owner and every subset of that owner share one list, so a column added, renamed or
// deleted through any of them is added, renamed or deleted for all, and each of their objects
// keeps its column properties in step with the list. A totals table owns its columns; its
// subsets share those.

#include <cstdint>
#include <vector>

namespace morvanix {

class TColumn;
class TMyObject;

class TColumnFollowers {
 public:
  // Every other live table object whose table has the same data owner as object's, found in one
  // pass over the live objects, so that a member changing many columns finds them once. Each is
  // looked up again by identity whenever it is reached: one that went in between (its last
  // reference given back by a cell that was cleared) is passed over.
  explicit TColumnFollowers(const TMyObject& object);

  // column, just added to the shared columns: its property on each follower. A follower whose
  // name is taken by another of its members is left without it, as a loaded column is.
  void Added(TColumn& column) const;
  // column, about to be deleted from the shared columns: its property goes from each follower.
  void Deleting(TColumn& column) const;
  // column, just renamed: each follower's property of it goes from under the old name and comes
  // back under the new one, as in Added.
  void Renamed(TColumn& column) const;
  // Every shared column, about to be cleared: every column property goes from each follower.
  void Clearing() const;
  // Every shared column, just loaded in place of the old ones: the properties of each follower,
  // as the object that loaded them registers its own.
  void Loaded() const;

 private:
  template <typename TVisit>
  void ForEach(TVisit visit) const;

  std::vector<uint32_t> Objects;  // identities among the live table objects
  uint32_t OwnerId = 0;           // the identity of the data owner's table
};

}  // namespace morvanix
