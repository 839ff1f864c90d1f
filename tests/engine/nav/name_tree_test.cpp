// Name trees from hostile files: order of the walk, early stop, cycles, kids that point
// upward, Limits that lie, depth, duplicate and malformed keys.
#include "engine/nav/name_tree.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/doc/quiet_qpdf.h"
#include "tests/support/pdf_builder.h"

namespace engine::nav {
namespace {

using testing_support::PdfBuilder;

// A file whose object 10 is the root of a name tree made of `nodes` (numbered from 10).
class Tree {
 public:
  // Node i becomes object 10 + i. `pdf_` keeps the bytes that processMemoryFile reads from, and it
  // is declared before `qpdf_`, so the buffer is destroyed after the QPDF that uses it.
  explicit Tree(const std::vector<std::string>& nodes) {
    PdfBuilder builder = PdfBuilder::WithPages({""});
    for (size_t i = 0; i < nodes.size(); ++i) builder.Object(static_cast<int>(10 + i), nodes[i]);
    pdf_ = builder.Build();
    qpdf_ = doc::MakeQuietQpdf();
    qpdf_->processMemoryFile("tree", pdf_.data(), pdf_.size());
  }
  QPDFObjectHandle root() { return qpdf_->getObjectByID(10, 0); }

  // Every key with the integer value under it (-1 for a value that is no integer).
  std::vector<std::pair<std::string, int>> Entries() {
    std::vector<std::pair<std::string, int>> entries;
    // Returning true asks the walk to go on; these entries are collected in walk order.
    ForEachNameTreeEntry(root(), [&](const std::string& key, QPDFObjectHandle value) {
      entries.emplace_back(key, value.isInteger() ? static_cast<int>(value.getIntValue()) : -1);
      return true;
    });
    return entries;
  }

 private:
  std::string pdf_;
  std::unique_ptr<QPDF> qpdf_;
};

using Entries = std::vector<std::pair<std::string, int>>;

TEST(NameTreeTest, WalksNamesThenKidsInOrder) {
  // A node's own Names are visited before its Kids, depth first: node 12 gives c before its kid 13
  // gives d and e.
  Tree tree({"<< /Kids [11 0 R 12 0 R] >>", "<< /Names [(a) 1 (b) 2] >>",
             "<< /Kids [13 0 R] /Names [(c) 3] >>", "<< /Names [(d) 4 (e) 5] >>"});
  EXPECT_EQ(tree.Entries(), (Entries{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}));

  std::vector<std::string> seen;
  // Returning false after "b" ends the whole walk, so c, d and e are never seen.
  ForEachNameTreeEntry(tree.root(), [&](const std::string& key, QPDFObjectHandle) {
    seen.push_back(key);
    return key != "b";
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

// A node already on the walk is not entered again, whether it is the root listing itself or a kid
// pointing back up, and a kid listed twice is read once. Names are read two at a time: a pair
// whose key is neither a string nor a name is skipped whole, so (a) 1 2 3 /b 4 [(c)] 5 (d) keeps a
// and b, and the unpaired (d) is dropped. Kids and Names of the wrong type give nothing, and kid
// entries that are not dictionaries, including the unresolved 99 0 R, are passed over.
TEST(NameTreeTest, HostileTreesEnd) {
  const struct {
    const char* name;
    std::vector<std::string> nodes;
    Entries entries;
  } cases[] = {
      {"root lists itself", {"<< /Kids [10 0 R] /Names [(a) 1] >>"}, {{"a", 1}}},
      {"kid points upward",
       {"<< /Kids [11 0 R] >>", "<< /Kids [12 0 R] /Names [(b) 2] >>",
        "<< /Kids [10 0 R 11 0 R] /Names [(c) 3] >>"},
       {{"b", 2}, {"c", 3}}},
      {"shared kid is read once",
       {"<< /Kids [11 0 R 11 0 R] >>", "<< /Names [(a) 1] >>"},
       {{"a", 1}}},
      {"malformed keys and odd length",
       {"<< /Names [(a) 1 2 3 /b 4 [(c)] 5 (d)] >>"},
       {{"a", 1}, {"b", 4}}},
      {"kids and names of the wrong type",
       {"<< /Kids 11 0 R /Names (a) >>", "<< /Names [(a) 1] >>"},
       {}},
      {"kids that are no dictionaries",
       {"<< /Kids [1 (x) null 99 0 R 11 0 R] >>", "<< /Names [(a) 1] >>"},
       {{"a", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree(c.nodes);
    EXPECT_EQ(tree.Entries(), c.entries);
  }
}

// Node 11's Limits claim x..z but it holds a; node 12 claims a..a but holds m and b out of order.
// Find still finds all three, and a key found nowhere, such as z, gives an uninitialised handle.
TEST(NameTreeTest, LimitsAreNotTrusted) {
  Tree tree({"<< /Kids [11 0 R 12 0 R] >>", "<< /Limits [(x) (z)] /Names [(a) 1] >>",
             "<< /Limits [(a) (a)] /Names [(m) 2 (b) 3] >>"});
  const NameTree index(tree.root());
  EXPECT_EQ(index.Find("a").getIntValue(), 1);
  EXPECT_EQ(index.Find("m").getIntValue(), 2);
  EXPECT_EQ(index.Find("b").getIntValue(), 3);
  EXPECT_FALSE(index.Find("z").isInitialized());
}

// The root's first (a) beats both its second (a) and the kid's (a) 3, because a node's Names are
// searched before its kids.
TEST(NameTreeTest, FirstEntryOfARepeatedKeyWins) {
  Tree tree({"<< /Names [(a) 1 (a) 2] /Kids [11 0 R] >>", "<< /Names [(a) 3 (b) 4] >>"});
  const NameTree index(tree.root());
  EXPECT_EQ(index.Find("a").getIntValue(), 1);
  EXPECT_EQ(index.Find("b").getIntValue(), 4);
}

// Each node in the chain holds one name whose value is its depth. Depths 0 through
// kMaxNameTreeDepth give kMaxNameTreeDepth + 1 entries, and the last value is the limit itself:
// with a limit of 3 the values would be 0 to 3.
TEST(NameTreeTest, NodesBelowTheDepthLimitAreNotVisited) {
  std::vector<std::string> nodes;
  const int depth = kMaxNameTreeDepth + 5;
  for (int i = 0; i < depth; ++i) {
    nodes.push_back("<< /Kids [" + std::to_string(11 + i) + " 0 R] /Names [(n" + std::to_string(i) +
                    ") " + std::to_string(i) + "] >>");
  }
  Tree tree(nodes);
  const Entries entries = tree.Entries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kMaxNameTreeDepth + 1));
  EXPECT_EQ(entries.back().second, kMaxNameTreeDepth);
}

TEST(NameTreeTest, DirectKidsAreWalked) {
  // Kids may be direct dictionaries rather than references, and they are walked the same way.
  Tree tree({"<< /Kids [<< /Names [(a) 1] >> << /Kids [<< /Names [(b) 2] >>] >>] >>"});
  EXPECT_EQ(tree.Entries(), (Entries{{"a", 1}, {"b", 2}}));
}

}  // namespace
}  // namespace engine::nav
