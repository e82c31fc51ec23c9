// FakeRegistryStore.cpp - an in-memory registry for native tests.
#include "fakes/FakeRegistryStore.h"

#include <vector>

#include "core/TextCompare.h"

namespace ostrevin {

namespace {

// OpenKey treats an access mask with either of these bits as a request to write. A mask with
// neither opens the key read only.
constexpr std::uint32_t kWriteRights = 0x0006;  // KEY_SET_VALUE | KEY_CREATE_SUB_KEY

// Empty names are dropped, so leading, trailing or doubled backslashes are ignored:
// L"\\Software\\\\Acme\\" gives {Software, Acme}. An empty path gives no names, which means the
// tree's root.
std::vector<std::wstring> SplitPath(std::wstring_view path) {
  std::vector<std::wstring> names;
  std::wstring name;
  for (wchar_t c : path) {
    if (c == L'\\') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

// Names are looked up through FoldCase keys, so lookups ignore case. Each entry keeps the spelling
// it was stored with, and that spelling is what ValueNames and SubKeyNames return.
class FakeKey : public RegistryKey {
 public:
  // The node is shared, so a key stays usable after DeleteKeyTree unlinks it; its writes then go
  // to the detached node.
  FakeKey(std::shared_ptr<FakeRegistryStore::Node> node, bool writable)
      : FNode(std::move(node)), FWritable(writable) {}

  std::optional<RegistryValue> QueryValue(std::wstring_view name) const override {
    auto it = FNode->Values.find(FoldCase(name));
    if (it == FNode->Values.end()) return std::nullopt;
    return it->second.second;
  }
  bool SetValue(std::wstring_view name, const RegistryValue& value) override {
    if (!FWritable) return false;
    // Overwriting a value replaces both the data and the stored spelling with this call's name.
    FNode->Values[FoldCase(name)] = {std::wstring(name), value};
    return true;
  }
  bool DeleteValue(std::wstring_view name) override {
    // The result is false both for a read-only key and for a name that is not there.
    return FWritable && FNode->Values.erase(FoldCase(name)) != 0;
  }
  std::vector<std::wstring> ValueNames() const override {
    std::vector<std::wstring> names;
    for (const auto& [key, entry] : FNode->Values) names.push_back(entry.first);
    return names;
  }
  std::vector<std::wstring> SubKeyNames() const override {
    std::vector<std::wstring> names;
    for (const auto& [key, entry] : FNode->Children) names.push_back(entry.first);
    return names;
  }

 private:
  std::shared_ptr<FakeRegistryStore::Node> FNode;
  bool FWritable;
};

}  // namespace

std::shared_ptr<FakeRegistryStore::Node>& FakeRegistryStore::Tree(RegistryRoot root, std::uint32_t access) {
  // Only LocalMachine has a separate 32-bit view. Wow64_32Key on any other root maps to the same
  // tree as without it.
  const bool view32 = root == RegistryRoot::LocalMachine && (access & RegAccess::Wow64_32Key) != 0;
  auto& tree = FTrees[{static_cast<std::uint32_t>(root), view32}];
  // Trees are created on first use, so every root and view starts empty.
  if (!tree) tree = std::make_shared<Node>();
  return tree;
}

std::shared_ptr<FakeRegistryStore::Node> FakeRegistryStore::Find(RegistryRoot root, std::wstring_view path,
                                                                 std::uint32_t access, bool create) {
  std::shared_ptr<Node> node = Tree(root, access);
  for (const std::wstring& name : SplitPath(path)) {
    auto it = node->Children.find(FoldCase(name));
    if (it == node->Children.end()) {
      // Without create, the walk stops at the first missing name, so a failed lookup adds no keys.
      if (!create) return nullptr;
      // New children are keyed by the folded name but keep the spelling from this path.
      it = node->Children.emplace(FoldCase(name), std::make_pair(name, std::make_shared<Node>())).first;
    }
    node = it->second.second;
  }
  return node;
}

std::unique_ptr<RegistryKey> FakeRegistryStore::OpenKey(RegistryRoot root, std::wstring_view path,
                                                        std::uint32_t access, bool create) {
  // The count includes opens that then fail.
  ++FOpenCount;
  std::shared_ptr<Node> node = Find(root, path, access, create);
  if (!node) return nullptr;
  const bool writable = (access & kWriteRights) != 0;
  // A node marked ReadOnly refuses only writable opens; read-only opens of it still succeed.
  if (writable && node->ReadOnly) return nullptr;
  return std::make_unique<FakeKey>(node, writable);
}

bool FakeRegistryStore::DeleteKeyTree(RegistryRoot root, std::wstring_view path, std::uint32_t access) {
  std::vector<std::wstring> names = SplitPath(path);
  // An empty path names the root itself, which cannot be deleted, so the result is false.
  if (names.empty()) return false;
  const std::wstring last = names.back();
  names.pop_back();
  std::wstring parentPath;
  // The parent path is rebuilt with a trailing backslash, which SplitPath ignores: "A\\B\\C" gives
  // parent "A\\B\\" and last "C".
  for (const auto& name : names) parentPath += name + L"\\";
  // The parent is looked up without create, so deleting under a missing parent returns false and
  // adds nothing.
  std::shared_ptr<Node> parent = Find(root, parentPath, access, false);
  // Erasing the child entry drops its whole subtree at once, because descendants hang only off
  // that node.
  return parent && parent->Children.erase(FoldCase(last)) != 0;
}

FakeRegistryStore::Node& FakeRegistryStore::KeyNode(RegistryRoot root, std::wstring_view path, std::uint32_t access) {
  // The path is created when missing, so the dereference always has a node. This lets a test build
  // keys directly.
  return *Find(root, path, access, true);
}

}  // namespace ostrevin
