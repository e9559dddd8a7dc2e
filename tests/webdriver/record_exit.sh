#!/bin/sh
# Runs the program as WebKitWebDriver asked, and keeps what the driver does not report: the
# program's standard error and its exit status.
"$TALVESCO_WEBDRIVER_PROGRAM" "$@" 2>>"$TALVESCO_WEBDRIVER_STDERR"
echo "$?" > "$TALVESCO_WEBDRIVER_EXIT.part"
mv "$TALVESCO_WEBDRIVER_EXIT.part" "$TALVESCO_WEBDRIVER_EXIT"
