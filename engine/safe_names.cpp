// Safe forms of point names, given once per name and kept for the whole output.
#include "engine/safe_names.h"

#include "engine/pass_context.h"

namespace tamsel {
namespace {

// A blank or any control character ends a name in a From-To, "-" separates From from To, "#"
// begins a comment and "'" a description.
std::string_view CharacterRefusal(unsigned char c) {
  if (c == ' ') return "holds a blank";
  if (c < 0x20 || c == 0x7F) return "holds a control character";
  if (c == '-') return "holds a \"-\"";
  if (c == '#') return "holds a \"#\"";
  if (c == '\'') return "holds a \"'\"";
  return {};
}

}  // namespace

bool NameCarried(std::string_view name) { return NameRefusal(name).empty(); }

std::string_view NameRefusal(std::string_view name) {
  if (name.empty()) return "is empty";
  for (const char c : name) {
    const std::string_view refusal = CharacterRefusal(static_cast<unsigned char>(c));
    if (!refusal.empty()) return refusal;
  }
  return {};
}

std::string SafeNames::Unique(std::string form) const {
  if (!taken_.contains(form)) return form;
  for (int n = 2;; ++n) {
    std::string numbered = form + "_" + std::to_string(n);
    if (!taken_.contains(numbered)) return numbered;
  }
}

std::string_view SafeNames::Written(std::string_view name, std::int64_t line) {
  const std::string key(name);
  if (const auto found = written_.find(key); found != written_.end()) return found->second;
  std::string form;
  if (name.empty()) {
    form = "_";
  } else {
    form.reserve(name.size());
    for (const char c : name) form += CharacterRefusal(static_cast<unsigned char>(c)).empty() ? c : '_';
  }
  form = Unique(std::move(form));
  taken_.insert(form);
  if (form != name) renamed_.push_back({key, form, line});
  return written_.emplace(key, std::move(form)).first->second;
}

std::string_view WrittenName(PassContext& pass, std::string_view name) {
  if (pass.options.safe_names == nullptr) return name;
  return pass.options.safe_names->Written(name, pass.line_index + 1);
}

}  // namespace tamsel
