#include "table/table_registry.h"

namespace morvanix {

TTableRegistry& TableRegistry() {
  // Lives for the whole process; tables enter and leave it as they are made and destroyed.
  static TTableRegistry registry;
  return registry;
}

TValueTable* TableById(uint32_t id) { return TableRegistry().Find(id); }

class TStringPool::TPoolString : public TSearchString {
 public:
  uint32_t Id = 0;
};

TStringPool::TStringPool() : Tree(false, StringNodeFactory<TPoolString>()) { EmptyId = Intern({}); }

TStringPool::~TStringPool() = default;

uint32_t TStringPool::Intern(std::string_view text) {
  auto* node = static_cast<TPoolString*>(Tree.FindString(text, true));
  if (Tree.GetCount() > Count()) {  // the node was just made
    node->Id = Entries.GetCount();
    void* entry = node;
    Entries.Add(&entry);
  }
  return node->Id;
}

bool TStringPool::Find(std::string_view text, uint32_t& id) {
  auto* node = static_cast<TPoolString*>(Tree.FindString(text, false));
  if (node == nullptr) return false;
  id = node->Id;
  return true;
}

const std::string& TStringPool::Text(uint32_t id) const {
  return static_cast<const TPoolString*>(Entries.GetObject(id))->Text;
}

void TStringPool::Clear() {
  Entries.Clear();
  Tree.Clear();
  EmptyId = Intern({});
}

TStringPool& StringPool() {
  // Lives for the whole process; emptied when the last table goes.
  static TStringPool pool;
  return pool;
}

}  // namespace morvanix
