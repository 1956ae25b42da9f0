// Test doubles for the launcher's two neighbours, reached late bound: the
// host application and the system object with its command handler.
#pragma once

#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/Collection.h"
#include "Automation/Dispatch.h"

namespace launchet_test {

using ole::Variant;

// Close only records that it ran and under which prompt mode; the document stays in the host's
// list. promptMode must be set before Close, which reads through it unchecked; FakeHost::Open does
// that.
struct FakeDocument : ole::Dispatchable<FakeDocument> {
  std::string path;
  bool embedded = false;
  bool closed = false;
  // Stays -99 until Close runs, so a document that was not closed cannot pass for one closed under
  // mode 0 or 1.
  std::int32_t promptModeAtClose = -99;
  std::int32_t* promptMode = nullptr;
  std::string TypeName() const override { return "TavloDocument"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeDocument>& t) {
    t.Property("PathName", [](FakeDocument& d, std::span<Variant>) { return Variant(d.path); })
        .Property("IsEmbedded", [](FakeDocument& d, std::span<Variant>) { return Variant(d.embedded); })
        .Method("Close", [](FakeDocument& d, std::span<Variant>) {
          d.closed = true;
          d.promptModeAtClose = *d.promptMode;
          return Variant();
        });
  }
};

struct FakeDocuments : ole::Dispatchable<FakeDocuments> {
  std::vector<std::shared_ptr<FakeDocument>> items;
  std::string TypeName() const override { return "TavloDocuments"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeDocuments>& t) {
    t.Method("Item", [](FakeDocuments& ds, std::span<Variant> a) -> Variant {
       ole::RequireArgs(a, 1);
       if (a[0].IsString()) {
         // The host finds open documents by full name ignoring case only when it knows them by it;
         // this fake knows none by name, so callers must walk the list.
         ole::Raise(ole::ToErrorNumber(0x86DB08A1u), "Documents.Item", "Document not found");
       }
       // One-based: 1 gives items[0], while 0 or a number above the count raises a subscript
       // error.
       const std::int32_t i = a[0].ToInt32();
       if (i < 1 || i > static_cast<std::int32_t>(ds.items.size())) ole::Raise(ole::rt::kSubscript);
       return Variant(ds.items[static_cast<std::size_t>(i - 1)]);
     }, ole::kDispIdValue)
        .Property("Count", [](FakeDocuments& ds, std::span<Variant>) {
          return Variant(static_cast<std::int32_t>(ds.items.size()));
        });
  }
};

struct FakeHost : ole::Dispatchable<FakeHost> {
  std::shared_ptr<FakeDocuments> documents = std::make_shared<FakeDocuments>();
  // While this is null, CurrentDocument answers Nothing, which the add-on refuses as a place to
  // start.
  std::shared_ptr<FakeDocument> current;
  std::int32_t promptMode = 0;
  std::string TypeName() const override { return "TavloApplication"; }
  // Adds the document to the list and makes it current. The document keeps a raw pointer to this
  // host's promptMode, so the host must outlive any use of Close.
  std::shared_ptr<FakeDocument> Open(const std::string& path) {
    auto d = std::make_shared<FakeDocument>();
    d->path = path;
    d->promptMode = &promptMode;
    documents->items.push_back(d);
    current = d;
    return d;
  }
  static void BuildDispatchTable(ole::DispatchTable<FakeHost>& t) {
    t.Property("MainWindowHandle", [](FakeHost&, std::span<Variant>) { return Variant(std::int32_t{0x1000}); })
        .Property("CurrentDocument", [](FakeHost& h, std::span<Variant>) {
          return h.current ? Variant(h.current) : Variant::Nothing();
        })
        .Property("Documents", [](FakeHost& h, std::span<Variant>) { return Variant(h.documents); })
        .Property(
            "PromptMode", [](FakeHost& h, std::span<Variant>) { return Variant(h.promptMode); },
            [](FakeHost& h, std::span<Variant>, const Variant& v) { h.promptMode = v.ToInt32(); });
  }
};

// Equality by value lets a test compare the whole list of sent commands at once.
struct Sent {
  std::int32_t command;
  std::int32_t priority;
  bool operator==(const Sent&) const = default;
};

struct FakeHandler : ole::Dispatchable<FakeHandler> {
  std::vector<Sent> sent;
  std::string TypeName() const override { return "CCommandHandler"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeHandler>& t) {
    t.Method("DoCommand", [](FakeHandler& h, std::span<Variant> a) {
      ole::RequireArgs(a, 3);
      // The second argument, the Nothing object the add-on passes, is not recorded. The id below
      // must equal the add-on's kDoCommand, since the call is made by number.
      h.sent.push_back(Sent{a[0].ToInt32(), a[2].ToInt32()});
      return Variant(true);
    }, 0x60030003);
  }
};

// What every fake system object made by the class registry reports to.
struct CoreLog {
  std::vector<std::pair<std::string, std::string>> starts;  // (method, path)
  // What StartSolution returns; false plays a core that declines the start.
  bool answer = true;
  int created = 0;
  // Falls when a fake core is destroyed, so 0 shows that the add-on has let go of its last
  // reference.
  int alive = 0;
  // Owned here as well as by the add-on's link, so the sent commands can still be read after the
  // system is released.
  std::shared_ptr<FakeHandler> handler = std::make_shared<FakeHandler>();
};
// The fixture ends a leftover solution before it assigns a fresh CoreLog. In the other order the
// old core's destructor would take the new alive count from 0 to -1.
CoreLog& Log();

struct FakeCorva : ole::Dispatchable<FakeCorva> {
  FakeCorva() { ++Log().created, ++Log().alive; }
  ~FakeCorva() override { --Log().alive; }
  std::string TypeName() const override { return "CCorva"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeCorva>& t) {
    // The add-on finds StartSolution by name but calls GetCommandHandler by number, so the name
    // matters for the first and the id for the second.
    t.Method("StartSolution", [](FakeCorva&, std::span<Variant> a) {
       ole::RequireArgs(a, 2);
       Log().starts.emplace_back(a[0].ToString(), a[1].ToString());
       return Variant(Log().answer);
     }, 0x60030001)
        .Method("GetCommandHandler", [](FakeCorva&, std::span<Variant>) { return Variant(Log().handler); },
                0x60030002);
  }
};

}  // namespace launchet_test
