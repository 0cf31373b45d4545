#pragma once

namespace morvanix {

// One element of a two-link chain. New elements are linked after the newest element of a chain,
// and a chain is walked from its newest element through Prev. Whoever keeps a pointer to a
// chain's newest element updates it when that element is unlinked.
class TLinkList {
 public:
  // A new element, linked after after (unlinked when after is null).
  explicit TLinkList(TLinkList* after = nullptr);
  TLinkList(const TLinkList&) = delete;
  TLinkList& operator=(const TLinkList&) = delete;
  // Unlinks the element first.
  virtual ~TLinkList();

  // Links this unlinked element after after (after's old successor, if any, follows this one).
  // Raises "Элемент TLinkList уже завязан" when this element is linked. Returns this element.
  TLinkList* Link(TLinkList* after);
  // Takes this element out of its chain, joining its neighbours.
  void Unlink();
  bool IsLinked() const { return Next != nullptr || Prev != nullptr; }

  TLinkList* Next = nullptr;  // linked after this one (newer)
  TLinkList* Prev = nullptr;  // linked before this one (older)
};

}  // namespace morvanix
