#!/usr/bin/env bash
# Installs the Debian packages Postmire needs to build, run and test.
# Only missing packages are installed; apt-get update runs only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang-format
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin qt6-webchannel-dev
  qt6-declarative-dev
  libqt6svg6
  # the editor's HTML source view
  libqscintilla2-qt6-dev
  # libraries
  libsqlite3-dev libsodium-dev libvmime-dev libgnutls28-dev libgsasl-dev libgumbo-dev libfreeimage-dev
  # import sources: Excel (.xls), Access (.mdb/.accdb), SQL Server over ODBC, Outlook data files
  libfreexl-dev mdbtools-dev unixodbc-dev unixodbc odbcinst tdsodbc libqt6sql6-odbc libpst-dev
  # the editor's document import: Word documents through LibreOffice without a window, Outlook .msg files
  libreoffice-writer-nogui libemail-outlook-message-perl
  # the editor's spam test (SpamAssassin with its own rules) and picture-to-page import
  spamassassin libfreeimage-dev
  # tests
  libgtest-dev libgmock-dev googletest python3-aiosmtpd openssl dovecot-pop3d xvfb xauth
  # import tests: the SQLite ODBC driver stands in for SQL Server; .xls fixtures are made with xlwt
  libsqliteodbc python3-xlwt
  fonts-dejavu-core poppler-utils tzdata
  # Chinese, Japanese and Korean names in lists
  fonts-wqy-microhei
  # SMS: scheduled campaigns run as jobs of the at queue; seven-segment counters
  at fonts-dseg
  # the world picture of the map of readers (scripts/worldmap/make-world-map.sh)
  gmt gmt-gshhg-low
  # the interface languages: Cyrillic (Russian) and simplified Chinese texts
  fonts-dejavu fonts-noto-cjk
)

# Scheduled SMS campaigns need the at daemon running (containers start no services).
start_atd() {
  if [ -x /usr/sbin/atd ] && ! { [ -f /run/atd.pid ] && kill -0 "$(cat /run/atd.pid)" 2>/dev/null; }; then
    if [ "$(id -u)" -eq 0 ]; then /usr/sbin/atd || true; else sudo /usr/sbin/atd || true; fi
  fi
}
trap start_atd EXIT

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
