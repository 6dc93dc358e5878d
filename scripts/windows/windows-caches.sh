# shellcheck shell=bash
# Sourced: the cache folders of the Windows editor's build, outside the clone.
# Their names carry the version of Debian's source they were built from, so an
# upgrade of Qt or gettext here starts a new cache.
lw_upstream_version() { # Debian version -> upstream version without repack suffix
  local version="${1#*:}"
  version="${version%-*}"
  echo "${version%%+*}"
}
LW_QT_MINGW_CACHE="${LW_QT_MINGW_CACHE:-/var/cache/lorewright/qt-mingw-$(lw_upstream_version "$(dpkg-query -W -f='${Version}' qt6-base-dev)")}"
LW_GETTEXTPO_MINGW_CACHE="${LW_GETTEXTPO_MINGW_CACHE:-/var/cache/lorewright/gettextpo-mingw-$(lw_upstream_version "$(dpkg-query -W -f='${Version}' gettext)")}"
LW_FONTS_MINGW_CACHE="${LW_FONTS_MINGW_CACHE:-/var/cache/lorewright/fonts-mingw-$(lw_upstream_version "$(dpkg-query -W -f='${Version}' libfreetype-dev)")-$(lw_upstream_version "$(dpkg-query -W -f='${Version}' libharfbuzz-dev)")}"
export LW_QT_MINGW_CACHE LW_GETTEXTPO_MINGW_CACHE LW_FONTS_MINGW_CACHE

# True when the Qt cache is complete (the slow part; libgettextpo takes minutes).
lw_qt_mingw_cache_ready() {
  [[ -f "$LW_QT_MINGW_CACHE/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]]
}
