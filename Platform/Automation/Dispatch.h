// The dispatch interface: calls by member name and by dispatch identifier.
// Every object that is reached late bound (every host object, and every
// system object that another library calls by name or id) implements it, so
// one generic bridge can expose them all to scripts.
//
// Arguments are passed as a span of Variants in the order written; a callee
// writes by-reference results back into the span. A caller that passes a
// value by value simply does not read its copy back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AutomationError.h"
#include "Text.h"
#include "Variant.h"

namespace ole {

using DispId = std::int32_t;
constexpr DispId kDispIdValue = 0;     // the default member
constexpr DispId kDispIdUnknown = -1;  // name not found
constexpr DispId kDispIdNewEnum = -4;  // the enumerator

// How a member is invoked; a caller may combine Method and PropertyGet when
// it cannot tell them apart (a script reading `obj.Name`).
enum InvokeKind : std::uint16_t {
  kMethod = 1,
  kPropertyGet = 2,
  kPropertyPut = 4,
  kPropertyPutRef = 8,
};

class IDispatch : public std::enable_shared_from_this<IDispatch> {
 public:
  virtual ~IDispatch() = default;

  // The dispatch id of a member name (letter case ignored), or kDispIdUnknown.
  virtual DispId GetIDsOfNames(std::string_view name) const = 0;

  // Invokes a member. For property puts the new value is the last argument.
  // Raises AutomationError: hr::kMemberNotFound for an unknown id or a kind the
  // member does not support, the callee's own error otherwise.
  virtual Variant Invoke(DispId id, std::uint16_t kind, std::span<Variant> args) = 0;

  // The class name a script sees (TypeName).
  virtual std::string TypeName() const = 0;

  // The names of every member, in declared order (for help and completion).
  virtual std::vector<std::string> MemberNames() const { return {}; }

  // Whether a member is read as a property or called as a method, so a script
  // bridge can tell `obj.Name` from `obj:Open(path)`. Unknown when the object
  // does not say.
  enum class MemberKind { Unknown, Property, Method };
  virtual MemberKind KindOf(DispId id) const {
    (void)id;
    return MemberKind::Unknown;
  }

  // How many arguments a property takes when it is read (CellByName takes
  // the cell's name): a script bridge hands such a property out as a
  // callable, since reading it without them means nothing. 0 for every
  // other member and when the object does not say.
  virtual int ArgumentsOf(DispId id) const {
    (void)id;
    return 0;
  }
};

// Late-bound helpers for callers: by name, raising 438 "Object doesn't
// support this property or method" when the object has no such member, as a
// late-bound call does. A caller that reaches one member of many objects of
// a kind (a cell after another) looks its id up once with MemberId and
// invokes it by id.
DispId MemberId(const DispatchPtr& object, std::string_view name);
Variant CallByName(const DispatchPtr& object, std::string_view name, std::uint16_t kind,
                   std::span<Variant> args = {});
Variant GetProperty(const DispatchPtr& object, std::string_view name);
void PutProperty(const DispatchPtr& object, std::string_view name, Variant value);
Variant CallMethod(const DispatchPtr& object, std::string_view name,
                   std::vector<Variant> args = {});

// Raises "object variable not set" (91) when the object is Nothing.
const DispatchPtr& RequireObject(const DispatchPtr& object);

// The number of arguments a property is read with, given where it is
// declared: t.Property("CellByName", ArgCount{1}, ...).
struct ArgCount {
  int count;
};

// DispatchTable<T>: a class lists its members once, each with a name, an
// optional fixed dispatch id, and handlers for get, put and call. Ids that are
// not given are numbered from 0x60030000 in the order of declaration, the way
// a type library numbers members, passing over the ids given to earlier
// members. Two members given one id are a fault of the table (logic_error).
template <class T>
class DispatchTable {
 public:
  using Getter = std::function<Variant(T&, std::span<Variant>)>;
  using Putter = std::function<void(T&, std::span<Variant>, const Variant&)>;
  using Caller = std::function<Variant(T&, std::span<Variant>)>;

  DispatchTable& Property(std::string name, Getter get, Putter put = {}, DispId id = kDispIdUnknown) {
    return Property(std::move(name), ArgCount{0}, std::move(get), std::move(put), id);
  }
  // A property read with arguments (Cells("PinX"), Item(1)).
  DispatchTable& Property(std::string name, ArgCount arguments, Getter get, Putter put = {},
                          DispId id = kDispIdUnknown) {
    Member& m = Add(std::move(name), id);
    m.get = std::move(get);
    m.put = std::move(put);
    m.arguments = arguments.count;
    return *this;
  }
  DispatchTable& Method(std::string name, Caller call, DispId id = kDispIdUnknown) {
    Member& m = Add(std::move(name), id);
    m.call = std::move(call);
    return *this;
  }

  DispId Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? kDispIdUnknown : it->second;
  }

  Variant Invoke(T& self, DispId id, std::uint16_t kind, std::span<Variant> args) const {
    auto it = byId_.find(id);
    if (it == byId_.end()) Raise(hr::kMemberNotFound, self.TypeName());
    const Member& m = members_[it->second];
    if ((kind & kPropertyPut) || (kind & kPropertyPutRef)) {
      if (!m.put || args.empty()) NotFound(self, m);
      m.put(self, args.first(args.size() - 1), args.back());
      return Variant();
    }
    if ((kind & kMethod) && m.call) return m.call(self, args);
    if ((kind & kPropertyGet) && m.get) return m.get(self, args);
    if ((kind & kPropertyGet) && m.call) return m.call(self, args);
    NotFound(self, m);
  }

  IDispatch::MemberKind KindOf(DispId id) const {
    auto it = byId_.find(id);
    if (it == byId_.end()) return IDispatch::MemberKind::Unknown;
    return members_[it->second].call ? IDispatch::MemberKind::Method : IDispatch::MemberKind::Property;
  }

  int ArgumentsOf(DispId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : members_[it->second].arguments;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Member& m : members_) names.push_back(m.name);
    return names;
  }

 private:
  struct Member {
    std::string name;
    DispId id;
    Getter get;
    Putter put;
    Caller call;
    int arguments;  // of a property read with arguments; 0 otherwise
  };
  [[noreturn]] static void NotFound(const T& self, const Member& m) {
    Raise(hr::kMemberNotFound, self.TypeName(), "Member not found: " + m.name);
  }
  Member& Add(std::string name, DispId id) {
    if (id == kDispIdUnknown) {
      // Numbering passes over the ids members were given, so no member is
      // numbered onto one that has its id fixed.
      while (byId_.count(nextId_)) ++nextId_;
      id = nextId_++;
    } else if (byId_.count(id)) {
      throw std::logic_error("dispatch id of " + name + " is taken by " + members_[byId_.at(id)].name);
    }
    byName_.emplace(name, id);
    byId_.emplace(id, members_.size());
    members_.push_back(Member{std::move(name), id, {}, {}, {}, 0});
    return members_.back();
  }
  std::vector<Member> members_;
  std::unordered_map<std::string, DispId, NoCaseHash, NoCaseEqual> byName_;
  std::unordered_map<DispId, std::size_t> byId_;
  DispId nextId_ = 0x60030000;
};

// Dispatchable<T>: implements IDispatch for T from the table that T's static
// `BuildDispatchTable(DispatchTable<T>&)` fills once.
template <class T>
class Dispatchable : public IDispatch {
 public:
  DispId GetIDsOfNames(std::string_view name) const override { return Table().Find(name); }
  Variant Invoke(DispId id, std::uint16_t kind, std::span<Variant> args) override {
    return Table().Invoke(static_cast<T&>(*this), id, kind, args);
  }
  std::vector<std::string> MemberNames() const override { return Table().Names(); }
  MemberKind KindOf(DispId id) const override { return Table().KindOf(id); }
  int ArgumentsOf(DispId id) const override { return Table().ArgumentsOf(id); }

 protected:
  static const DispatchTable<T>& Table() {
    static const DispatchTable<T> table = [] {
      DispatchTable<T> t;
      T::BuildDispatchTable(t);
      return t;
    }();
    return table;
  }
};

// Argument helpers for dispatch handlers: the n-th argument, or Missing when
// the caller gave fewer.
inline const Variant& Arg(std::span<Variant> args, std::size_t n) {
  static const Variant missing = Variant::Missing();
  return n < args.size() ? args[n] : missing;
}
void RequireArgs(std::span<Variant> args, std::size_t count);  // raises hr::kBadParamCount

}  // namespace ole
