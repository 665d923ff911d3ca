#pragma once

#include <optional>

#include <QString>

#include "core/model/uuid.h"

namespace velmora {

// What the editor sheet edits: the account's contact data, or one viewer profile with the name
// it had when the sheet opened (empty for a profile made on this side and not saved yet).
struct AccountEditor {
  enum class Kind { contact, viewer };
  Kind kind = Kind::contact;
  std::optional<UUID> viewerID;  // set for `viewer`
  QString name;                  // the carried name; empty for `contact`

  static AccountEditor contact() { return {}; }
  static AccountEditor viewer(UUID id, QString name) {
    return {Kind::viewer, id, std::move(name)};
  }

  // The sheet's identity: "contact", or the profile id's standard text.
  QString id() const;
  // "Hesap bilgilerini düzenle"; for a viewer "İzleyici profili oluştur" when the carried name
  // is empty, else "Profili düzenle".
  QString title() const;
  // Lengths in UTF-16 units after trimming: a viewer name of 1 to 40; a first and a last name
  // of 1 to 80 each. The phone has no rule.
  bool accepts(const QString& first, const QString& last, const QString& name) const;

  friend bool operator==(const AccountEditor&, const AccountEditor&) = default;
};

// The first-password form's rules, on the text as typed: 8 to 128 UTF-16 units, not only
// white space, and the confirmation equal to it.
bool initialPasswordAcceptable(const QString& password, const QString& confirmation);
// The mismatch note shows once the confirmation has text that differs.
bool initialPasswordMismatch(const QString& password, const QString& confirmation);

}  // namespace velmora
