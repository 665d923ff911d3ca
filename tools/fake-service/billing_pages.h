#pragma once

// The plain pages the fake serves to the payment browser (its checkout and its customer
// portal): no scripts, nothing cached, nothing sent elsewhere.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include "tools/fake-service/scripted_reply.h"

namespace velmora::fake::billing_pages {

QString escaped(const QString& text);

// "99,50 TRY": the exact decimal of the minor units.
QString amountText(qint64 minor, const QString& currency);

// `body` is HTML as it stands; `title` is escaped.
ScriptedReply htmlPage(const QString& title, const QString& body, int status = 200);

// The plan of the package list with this slug; null when there is none.
nlohmann::json planWithSlug(const QByteArray& plansText, const QString& slug);

}  // namespace velmora::fake::billing_pages
