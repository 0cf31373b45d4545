/*
 * Keeps a doubly linked chain consistent by rewriting the pointers of an element and its direct
 * neighbours, without allocating or freeing elements.
 */
#include "storage/link_list.h"

#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

TLinkList::TLinkList(TLinkList* after) { Link(after); }

TLinkList::~TLinkList() { Unlink(); }

TLinkList* TLinkList::Link(TLinkList* after) {
  if (IsLinked()) throw EError("Элемент TLinkList уже завязан"_1251);
  Prev = after;
  if (after == nullptr) {
    Next = nullptr;
    return this;
  }
  Next = after->Next;
  if (Next != nullptr) Next->Prev = this;
  after->Next = this;
  return this;
}

void TLinkList::Unlink() {
  if (Next != nullptr) Next->Prev = Prev;
  if (Prev != nullptr) Prev->Next = Next;
  // Null pointers make IsLinked false, so the element can be linked again and a repeated Unlink
  // changes nothing.
  Next = nullptr;
  Prev = nullptr;
}

}  // namespace morvanix
