// ControlArrayRef<T>: a form's control array (option buttons optProject(0),
// optProject(1) ...). Indexing loads the form and finds the element; every
// element raises its events with its own Index.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Forms/Core/Form.h"

namespace forms {

template <class T>
class ControlArrayRef {
 public:
  ControlArrayRef(Form* form, std::string name) : form_(form), name_(std::move(name)) {}

  T& operator[](std::int16_t index) const { return form_->Get<T>(name_, index); }
  T& operator()(std::int16_t index) const { return (*this)[index]; }

  // The elements in index order.
  std::vector<T*> Elements() const {
    form_->Load();
    std::vector<T*> elements;
    for (const auto& c : form_->Controls())
      if (auto* e = dynamic_cast<T*>(c.get());
          e && e->Index() >= 0 && ole::EqualsNoCase(e->Name(), name_))
        elements.push_back(e);
    std::sort(elements.begin(), elements.end(), [](T* a, T* b) { return a->Index() < b->Index(); });
    return elements;
  }
  std::int16_t Count() const { return static_cast<std::int16_t>(Elements().size()); }
  std::int16_t LBound() const { return Count() ? Elements().front()->Index() : 0; }
  std::int16_t UBound() const { return Count() ? Elements().back()->Index() : -1; }
  const std::string& Name() const { return name_; }

 private:
  Form* form_;
  std::string name_;
};

}  // namespace forms
