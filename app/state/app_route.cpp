/*
 * Gives each route a raw string and a Turkish title, and finds a route by its raw string.
 */
#include "app/state/app_route.h"

namespace velmora {

std::string_view rawValue(AppRoute route) noexcept {
  switch (route) {
    case AppRoute::home: return "home";
    case AppRoute::live: return "live";
    case AppRoute::movies: return "movies";
    case AppRoute::series: return "series";
    case AppRoute::favorites: return "favorites";
    case AppRoute::account: return "account";
  }
  // Reached only by a value without a case above, such as one made by a cast; title() answers that
  // with an empty text.
  return "home";
}

std::optional<AppRoute> appRouteFromRawValue(std::string_view raw) noexcept {
  for (const AppRoute route : kAllAppRoutes) {
    // Going through rawValue() keeps both directions in step. The match is exact, so "Movies"
    // gives no route.
    if (rawValue(route) == raw) return route;
  }
  return std::nullopt;
}

std::string_view title(AppRoute route) noexcept {
  switch (route) {
    case AppRoute::home: return "Ana Sayfa";
    case AppRoute::live: return "Canlı TV";
    case AppRoute::movies: return "Filmler";
    case AppRoute::series: return "Diziler";
    case AppRoute::favorites: return "Favoriler";
    case AppRoute::account: return "Hesabım";
  }
  return "";
}

}  // namespace velmora
