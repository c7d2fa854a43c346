/*
 * Checks class references at run time: names, parents, inheritance tests and creating an object
 * from its class alone. Three small classes, declared and defined through the QUILLET macros, form
 * the hierarchy under test.
 */
#include "platform/TObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillet {
namespace {

class TAnimal : public TObject {
  QUILLET_CLASS(TAnimal, TObject)
public:
  // Counts living animals, dogs included through the base constructor, so a test can tell whether
  // the destructor really ran.
  static inline int Alive = 0;
  TAnimal() { ++Alive; }
  ~TAnimal() override { --Alive; }
};
class TDog : public TAnimal {
  QUILLET_CLASS(TDog, TAnimal)
};
class TNeedsArgument : public TObject {
  QUILLET_CLASS(TNeedsArgument, TObject)
public:
  // Leaves the class without a default constructor, so NewInstance returns null and CanCreate says
  // so beforehand.
  explicit TNeedsArgument(int) {}
};
QUILLET_DEFINE_CLASS(TAnimal)
QUILLET_DEFINE_CLASS(TDog)
QUILLET_DEFINE_CLASS(TNeedsArgument)

TEST(TObjectTest, ClassReferenceNamesClassAndParent) {
  TDog Dog;
  EXPECT_EQ(Dog.ClassName(), "TDog");
  EXPECT_EQ(Dog.ClassType(), ClassOf<TDog>());
  EXPECT_EQ(ClassOf<TDog>()->ClassParent(), ClassOf<TAnimal>());
  EXPECT_EQ(ClassOf<TObject>()->ClassParent(), nullptr);
}

TEST(TObjectTest, InheritanceTestIsNotClassEquality) {
  TDog Dog;
  TAnimal Animal;
  EXPECT_TRUE(Dog.InheritsFrom(ClassOf<TAnimal>()));
  EXPECT_TRUE(Dog.InheritsFrom(ClassOf<TObject>()));
  EXPECT_FALSE(Animal.InheritsFrom(ClassOf<TDog>()));
  EXPECT_FALSE(Dog.InheritsFrom(nullptr));
  EXPECT_FALSE(IsInstanceOf(nullptr, ClassOf<TObject>()));
}

TEST(TObjectTest, BlankInstanceIsOfTheClassAndDestroyedThroughBase) {
  {
    // Deleting through TObject works because its destructor is virtual; the count falling back to
    // 0 proves it.
    std::unique_ptr<TObject> Blank(ClassOf<TDog>()->NewInstance());
    ASSERT_NE(Blank, nullptr);
    EXPECT_EQ(Blank->ClassType(), ClassOf<TDog>());
    EXPECT_EQ(TAnimal::Alive, 1);
  }
  EXPECT_EQ(TAnimal::Alive, 0);
  EXPECT_FALSE(ClassOf<TNeedsArgument>()->CanCreate());
  EXPECT_EQ(ClassOf<TNeedsArgument>()->NewInstance(), nullptr);
}

}  // namespace
}  // namespace quillet
