#pragma once
// Root class of every object that containers hold and streams store, and the
// class references that name classes at run time.
//
// A class reference (`TClassRef`) points at the one `TClass` record of a
// class. The record knows the class name, its parent and how to make a blank
// instance; it lives for the whole process and is never freed.
//
// Every class derived from TObject declares itself with
//     QUILLET_CLASS(TMyClass, TParent)
// inside its body and defines the record with
//     QUILLET_DEFINE_CLASS(TMyClass)
// in one source file. A class whose blank instance cannot be made (abstract,
// or without a default constructor) gets no creator: `TClass::NewInstance`
// then returns nullptr.

#include <string_view>
#include <type_traits>

#include "platform/Exception.h"

namespace quillet {

class TObject;
class TClass;
using TClassRef = const TClass*;

class TClass {
public:
  using TCreator = TObject* (*)();

  constexpr TClass(const char* AName, TClassRef AParent, TCreator ACreator) noexcept
      : FName(AName), FParent(AParent), FCreator(ACreator) {}
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  std::string_view ClassName() const noexcept { return FName; }
  TClassRef ClassParent() const noexcept { return FParent; }
  // True when this class is AClass or derives from it. A null AClass
  // answers False.
  bool InheritsFrom(TClassRef AClass) const noexcept {
    for (TClassRef C = this; C != nullptr; C = C->FParent)
      if (C == AClass) return true;
    return false;
  }
  // A new blank instance owned by the caller, or nullptr when the class has
  // no creator.
  TObject* NewInstance() const;
  bool CanCreate() const noexcept { return FCreator != nullptr; }

private:
  const char* FName;
  TClassRef FParent;
  TCreator FCreator;
};

namespace detail {
template <class T>
TObject* MakeBlank() {
  return new T();
}
template <class T>
constexpr TClass::TCreator CreatorOf() {
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    return &MakeBlank<T>;
  else
    return nullptr;
}
}  // namespace detail

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static constexpr TClassRef ClassInfo() noexcept { return &FClassInfo; }
  virtual TClassRef ClassType() const noexcept { return ClassInfo(); }
  std::string_view ClassName() const noexcept { return ClassType()->ClassName(); }
  // The platform's "is" test: an instance of AClass or of a derived class.
  bool InheritsFrom(TClassRef AClass) const noexcept { return ClassType()->InheritsFrom(AClass); }

private:
  static const TClass FClassInfo;
};

// Class reference of a class known at compile time.
template <class T>
TClassRef ClassOf() noexcept {
  return T::ClassInfo();
}

// True when Obj is present and is an instance of AClass or of a class
// derived from it.
inline bool IsInstanceOf(const TObject* Obj, TClassRef AClass) noexcept {
  return Obj != nullptr && Obj->InheritsFrom(AClass);
}

// The platform's checked conversion: Obj as a T (an instance of T or of a
// class derived from it). Raises EInvalidCast for any other object and for
// an absent one.
template <class T>
T& ObjectAs(TObject* Obj) {
  if (!IsInstanceOf(Obj, ClassOf<T>())) RaiseInvalidCast();
  return static_cast<T&>(*Obj);
}

}  // namespace quillet

// Every class's TClass is a constant, made before any code runs: asking an
// object for its class costs no more than reading it.
#define QUILLET_CLASS(Self, Parent)                                                  \
public:                                                                              \
  static constexpr ::quillet::TClassRef ClassInfo() noexcept { return &FClassInfo; } \
  ::quillet::TClassRef ClassType() const noexcept override { return &FClassInfo; }   \
  using TInherited = Parent;                                                         \
                                                                                     \
private:                                                                             \
  static const ::quillet::TClass FClassInfo;

#define QUILLET_DEFINE_CLASS(Self)                                                   \
  constinit const ::quillet::TClass Self::FClassInfo(#Self, TInherited::ClassInfo(), \
                                                     ::quillet::detail::CreatorOf<Self>());
