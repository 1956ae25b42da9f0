// Ordering model shapes parents first: the cases of the ordering, cycles
// that end it with False, and random association forests ordered exactly
// as a plain transcription of the algorithm, with its arrays shifted and
// its re-placing recursive, orders them.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDependencyList.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryFixture.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"

namespace sheetry::test {
namespace {

class DependencyListTest : public SheetryFixture {
 protected:
  void SetUp() override {
    SheetryFixture::SetUp();
    auto document = ProjectDrawing("Unit 1");
    ModelDrawing(document);
    auto& page = *document->PageList().front();
    for (int i = 0; i < 50; ++i) pool.push_back(Bind(EngineeringShape(page, i, 1, i + 0.5, 1.5)));
  }
  // Forgets every association of the pool.
  void Unlink() {
    Context().Associations().Clear();
    for (const auto& shape : pool) {
      shape->ChildAssociations().Clear();
      for (const char* slot : {"Begin", "End"})
        shape->ParentAssociations().Set(ole::Variant(slot), ole::Variant("0"));
    }
  }
  void Link(const CPIDShapePtr& parent, const CPIDShapePtr& child, const char* slot = "Begin") {
    auto association = std::make_shared<CAssociation>();
    association->SetID(Context().Associations().NewAssociationID());
    association->ParentID = parent->ID();
    association->ChildID = child->ID();
    association->ParentKey = slot;
    Context().Associations().Store(association);
    parent->ChildAssociations().Add(ole::Variant(association->ID()), association->ID());
    child->ParentAssociations().Set(ole::Variant(slot), ole::Variant(association->ID()));
  }
  std::vector<std::string> IDs(const std::vector<CPIDShapePtr>& shapes) const {
    std::vector<std::string> ids;
    for (const auto& shape : shapes) ids.push_back(shape->ID());
    return ids;
  }
  bool Order(const std::vector<std::string>& ids, std::vector<std::string>& result) {
    CDependencyList list(sheetry->Context());
    return list.GetDependencyList(ids, result);
  }
  std::vector<CPIDShapePtr> pool;
};

// The algorithm as written: shifting arrays and recursive re-placing.
class LiteralOrdering {
 public:
  explicit LiteralOrdering(SheetryContext& context) : context_(context) {}
  std::vector<std::string> Run(const std::vector<std::string>& ids) {
    const std::set<std::string> inputs(ids.begin(), ids.end());
    positions_.assign(ids.size() + 1, "");
    middle_ = static_cast<int>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto shape = context_.Shapes().ItemFromID(ids[i]);
      Item& item = items_[ids[i]];
      item.position = static_cast<int>(i) + 1;
      item.children = shape->ChildAssociations().Count() > 0;
      for (const char* slot : {"Begin", "End"}) {
        const std::string a = shape->ParentAssociations().Item(ole::Variant(slot)).ToText();
        if (a == "0") continue;
        const std::string parent = context_.Associations().Item(a)->ParentID;
        if (inputs.count(parent)) item.parents.push_back(parent);
      }
      positions_[i + 1] = ids[i];
    }
    for (const auto& id : ids) Place(id, 0);
    std::vector<std::string> out = front_;
    for (int k = 1; k <= middle_; ++k) out.push_back(positions_[static_cast<std::size_t>(k)]);
    out.insert(out.end(), back_.begin(), back_.end());
    return out;
  }

 private:
  struct Item {
    int position = 0;
    bool processed = false, children = false;
    std::vector<std::string> parents;
  };
  void Move(const std::string& id, int target, std::vector<std::string>& moved) {
    Item& item = items_[id];
    const bool leaving = target == 0 || target == 30000;
    for (int k = item.position + 1; k <= (leaving ? middle_ : target); ++k) {
      const std::string passed = positions_[static_cast<std::size_t>(k)];
      items_[passed].position = k - 1;
      positions_[static_cast<std::size_t>(k - 1)] = passed;
      if (!leaving && items_[passed].processed && k != target) moved.push_back(passed);
    }
    item.position = target;
    if (leaving) {
      --middle_;
      (target == 0 ? front_ : back_).push_back(id);
    } else {
      positions_[static_cast<std::size_t>(target)] = id;
    }
  }
  void Place(const std::string& id, int depth) {
    ASSERT_LT(depth, 10000) << "the re-placing does not end";
    std::vector<std::string> moved;
    Item& item = items_[id];
    if (!item.children) {
      Move(id, 30000, moved);
    } else if (item.parents.empty()) {
      Move(id, 0, moved);
    } else {
      int latest = 0;
      for (const auto& parent : item.parents) latest = std::max(latest, items_[parent].position);
      if (item.position < latest) Move(id, latest, moved);
    }
    items_[id].processed = true;
    for (const auto& next : moved) Place(next, depth + 1);
  }
  SheetryContext& context_;
  std::map<std::string, Item> items_;
  std::vector<std::string> positions_;
  int middle_ = 0;
  std::vector<std::string> front_, back_;
};

TEST_F(DependencyListTest, TheOrderingCases) {
  const auto& valve = pool[0];
  const auto& line = pool[1];
  const auto& equipment = pool[2];
  const auto& label = pool[3];
  const auto& loose = pool[4];
  const auto& outside = pool[5];
  Link(line, valve);
  Link(valve, label);
  Link(equipment, line);
  struct Case {
    const char* what;
    std::vector<CPIDShapePtr> input;
    std::vector<CPIDShapePtr> result;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"one", {label}, {label}},
      {"valve, pipeline, equipment, label",
       {valve, line, equipment, label},
       {equipment, line, valve, label}},
      {"shapes without associations come last, in input order",
       {loose, label, valve, line, equipment},
       {equipment, line, valve, loose, label}},
      {"a parent outside the input does not count", {label, valve}, {valve, label}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> result;
    EXPECT_TRUE(Order(IDs(c.input), result));
    EXPECT_EQ(result, IDs(c.result));
  }
  // Both ends of a pipeline on one parent: the parent is listed twice, the result once.
  Link(outside, loose, "Begin");
  Link(outside, loose, "End");
  Link(loose, label, "End");
  std::vector<std::string> result;
  EXPECT_TRUE(Order(IDs({loose, outside}), result));
  EXPECT_EQ(result, IDs({outside, loose}));
  // An ID without a model shape, or one given twice, gives False and nothing.
  EXPECT_FALSE(Order({valve->ID(), "PID99999"}, result));
  EXPECT_TRUE(result.empty());
  EXPECT_FALSE(Order({valve->ID(), valve->ID()}, result));
  EXPECT_TRUE(result.empty());
}

TEST_F(DependencyListTest, CyclesEndTheOrderingWithFalse) {
  for (const std::size_t length : {3u, 50u}) {
    SCOPED_TRACE(length);
    Unlink();
    std::vector<CPIDShapePtr> ring(pool.begin(), pool.begin() + static_cast<long>(length));
    for (std::size_t i = 0; i < length; ++i) Link(ring[(i + 1) % length], ring[i]);
    std::vector<std::string> result{"left over"};
    EXPECT_FALSE(Order(IDs(ring), result));
    EXPECT_TRUE(result.empty());
  }
  // Two shapes that are each other's parent do not loop.
  Unlink();
  Link(pool[0], pool[1]);
  Link(pool[1], pool[0]);
  std::vector<std::string> result;
  EXPECT_TRUE(Order(IDs({pool[0], pool[1]}), result));
  EXPECT_EQ(result.size(), 2u);
}

// Forty children listed before their one parent each move directly behind
// it, the last moved first: far more moves into one gap than the order
// labels leave room for, so the sequence is labelled anew on the way. A
// shape listed after them with two of them as parents then moves behind the
// one that stands later, which only the new labels tell.
TEST_F(DependencyListTest, ManyChildrenMovedBehindOneParentKeepTheirOrder) {
  const auto& root = pool[0];
  const auto& parent = pool[1];
  const auto& late = pool[42];
  const auto& outside = pool[49];
  const auto child = [&](std::size_t k) { return pool[k + 1]; };  // children 1 to 40
  Link(root, parent);
  std::vector<CPIDShapePtr> input{root};
  for (std::size_t k = 1; k <= 40; ++k) {
    Link(parent, child(k));
    Link(child(k), outside);  // a child outside the input keeps the shape in the middle
    input.push_back(child(k));
  }
  Link(child(38), late, "Begin");
  Link(child(35), late, "End");
  Link(late, outside);
  input.push_back(late);
  input.push_back(parent);
  std::vector<CPIDShapePtr> expected{root, parent};
  for (std::size_t k = 40; k >= 35; --k) expected.push_back(child(k));
  expected.push_back(late);
  for (std::size_t k = 34; k >= 1; --k) expected.push_back(child(k));
  std::vector<std::string> result;
  ASSERT_TRUE(Order(IDs(input), result));
  EXPECT_EQ(result, IDs(expected));
  EXPECT_EQ(result, LiteralOrdering(Context()).Run(IDs(input)));
}

TEST_F(DependencyListTest, RandomForestsAreOrderedAsTheAlgorithmIsWritten) {
  std::mt19937 random(6106);
  for (int round = 0; round < 1000 && !HasFailure(); ++round) {
    Unlink();
    const std::size_t n = 1 + random() % 20;
    std::vector<CPIDShapePtr> shapes(pool.begin(), pool.begin() + static_cast<long>(n));
    std::shuffle(shapes.begin(), shapes.end(), random);
    // Each shape's parents come before it in the making order; a line may have two.
    for (std::size_t i = 1; i < n; ++i) {
      if (random() % 4 == 0) continue;
      Link(shapes[random() % i], shapes[i], "Begin");
      if (random() % 5 == 0) Link(shapes[random() % i], shapes[i], "End");
    }
    std::vector<std::string> input = IDs(shapes);
    std::shuffle(input.begin(), input.end(), random);
    if (random() % 3 == 0) input.resize(1 + random() % n);  // some parents outside the input
    std::vector<std::string> result;
    ASSERT_TRUE(Order(input, result)) << round;
    LiteralOrdering literal(Context());
    EXPECT_EQ(result, literal.Run(input)) << round;
  }
}

}  // namespace
}  // namespace sheetry::test
