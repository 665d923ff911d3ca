#pragma once

#include <QString>

namespace velmora {

// What the details card and the profile rows show of the account's names.

// First and last name, each kept when it has a character (spaces count), joined by a space.
QString nameRowValue(const QString& firstName, const QString& lastName);

// The owner row's name: the first name, else "Ana profil".
QString ownerRowName(const QString& firstName);

// A value of the details grid: the text itself, "Eklenmedi" when it is empty.
QString detailValue(const QString& value);

// The first user-perceived character of `name`, upper-cased in Turkish ("i" → "İ"); "" for "".
QString avatarLetter(const QString& name);

}  // namespace velmora
