# Endpoints and identity compiled into the client. Tests and the demo run inject their own.
set(VELMORA_API_HOST "api.velmora.tv" CACHE STRING "Host of the service API (HTTPS)")
set(VELMORA_WEB_HOST "velmora.tv" CACHE STRING "Host of the service's web pages (HTTPS)")
set(VELMORA_PANEL_HOST "panel.velmora.tv" CACHE STRING "Host of the built-in IPTV panel (plain HTTP)")
set(VELMORA_APP_ID "tv.velmora.desktop" CACHE STRING "Application identifier")
# The build number of this version (the installed build an update must exceed at equal versions).
set(VELMORA_BUILD_NUMBER "1" CACHE STRING "Build number of the installed version")
