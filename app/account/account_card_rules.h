#pragma once

#include <optional>
#include <string_view>

#include <QString>

#include "core/model/account.h"
#include "core/model/date.h"

namespace velmora {

// The access card's texts for one account.
struct AccessCardTexts {
  QString packageName;  // the package title, else "Aktif paket" / "İzleme erişimi"
  QString access;       // "Deneme süren aktif", "Paketin aktif" or "İzleme erişimin kapalı"
  QString accessEnd;    // the end of access as a date and time; empty without one
  QString message;      // the service's note as given (spaces too); empty without one

  friend bool operator==(const AccessCardTexts&, const AccessCardTexts&) = default;
};

AccessCardTexts accessCardTexts(const Account& account);

// Day, full month name, year, hour and minute in the tr_TR locale, in the local time zone
// ("14 Mart 2027 09:05").
QString formatAccessEnd(Date date);

// "Velmora Pro " and the version; an en dash when the build sets none.
QString versionLine(std::optional<std::string_view> version);

}  // namespace velmora
