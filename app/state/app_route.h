#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velmora {

// Where the main window is. The raw values are what QML and the analytics screen names see.
enum class AppRoute { home, live, movies, series, favorites, account };

inline constexpr std::array<AppRoute, 6> kAllAppRoutes = {
    AppRoute::home,   AppRoute::live,      AppRoute::movies,
    AppRoute::series, AppRoute::favorites, AppRoute::account,
};

std::string_view rawValue(AppRoute route) noexcept;
std::optional<AppRoute> appRouteFromRawValue(std::string_view raw) noexcept;

// The route's title in the menus and the sidebar.
std::string_view title(AppRoute route) noexcept;

}  // namespace velmora
