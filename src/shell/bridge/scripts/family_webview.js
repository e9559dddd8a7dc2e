// Webview family: printing goes through the bridge.
window.print = function () {
  return window.__SHELL_INTERNALS__.invoke('plugin:webview|print')
}
