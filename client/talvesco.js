// TALVESCO page client: a typed wrapper (see talvesco.d.ts) over the bridge that the shell
// installs in every document of its window (window.__SHELL_INTERNALS__).
//
// It adds nothing the shell does not already do: calls go through the bridge's invoke,
// listeners and channels are callbacks of the bridge's registry.

function internals() {
  const bridge = window.__SHELL_INTERNALS__
  if (!bridge) throw new Error('not running inside the TALVESCO shell: no bridge in this page')
  return bridge
}

/** True inside a document of the shell's window (the bridge is installed). */
export function isShell() {
  return window.isShell === true && Boolean(window.__SHELL_INTERNALS__)
}

/** The labels of the window and web view that loaded this document. */
export function currentLabels() {
  const metadata = internals().metadata
  return { window: metadata.currentWindow.label, webview: metadata.currentWebview.label }
}

// Every command that the main window's page may call and that the shell serves, with a sample
// argument object for each (what the playground puts in its form). A test compares the keys
// with the list `talvesco-access --json` prints from the compiled tables.
const label = { label: null }
const none = {}
export const commands = Object.freeze({
  'plugin:app|bundle_type': none,
  'plugin:app|identifier': none,
  'plugin:app|name': none,
  'plugin:app|shell_version': none,
  'plugin:app|version': none,
  'plugin:event|emit': { event: 'playground:hello', payload: { from: 'page' } },
  'plugin:event|emit_to': { target: { kind: 'Any' }, event: 'playground:hello', payload: 1 },
  'plugin:event|listen': { event: 'playground:hello', target: { kind: 'Any' }, handler: 0 },
  'plugin:event|unlisten': { event: 'playground:hello', eventId: 0 },
  'plugin:image|from_bytes': { bytes: [] },
  'plugin:image|from_path': { path: '/tmp/icon.png' },
  'plugin:image|new': { rgba: [255, 0, 0, 255], width: 1, height: 1 },
  'plugin:image|rgba': { rid: 0 },
  'plugin:image|size': { rid: 0 },
  'plugin:menu|append': { rid: 0, kind: 'Menu', items: [{ text: 'Appended', id: 'appended' }] },
  'plugin:menu|create_default': none,
  'plugin:menu|get': { rid: 0, kind: 'Menu', id: 'appended' },
  'plugin:menu|insert': { rid: 0, kind: 'Menu', items: [{ item: 'Separator' }], position: 0 },
  'plugin:menu|is_checked': { rid: 0 },
  'plugin:menu|is_enabled': { rid: 0, kind: 'MenuItem' },
  'plugin:menu|items': { rid: 0, kind: 'Menu' },
  'plugin:menu|new': { kind: 'Menu', options: { items: [{ text: 'First', id: 'first' }] } },
  'plugin:menu|popup': { rid: 0, kind: 'Menu', window: null, at: null },
  'plugin:menu|prepend': { rid: 0, kind: 'Menu', items: [{ item: 'Separator' }] },
  'plugin:menu|remove': { rid: 0, kind: 'Menu', item: [1, 'MenuItem'] },
  'plugin:menu|remove_at': { rid: 0, kind: 'Menu', position: 0 },
  'plugin:menu|set_accelerator': { rid: 0, kind: 'MenuItem', accelerator: 'Ctrl+K' },
  'plugin:menu|set_as_app_menu': { rid: 0 },
  'plugin:menu|set_as_help_menu_for_nsapp': { rid: 0 },
  'plugin:menu|set_as_window_menu': { rid: 0, window: null },
  'plugin:menu|set_as_windows_menu_for_nsapp': { rid: 0 },
  'plugin:menu|set_checked': { rid: 0, checked: true },
  'plugin:menu|set_enabled': { rid: 0, kind: 'MenuItem', enabled: false },
  'plugin:menu|set_icon': { rid: 0, kind: 'Icon', icon: 'document-open' },
  'plugin:menu|set_text': { rid: 0, kind: 'MenuItem', text: 'Renamed' },
  'plugin:menu|text': { rid: 0, kind: 'MenuItem' },
  'plugin:path|basename': { path: '/a/b.txt', ext: '.txt' },
  'plugin:path|dirname': { path: '/a/b.txt' },
  'plugin:path|extname': { path: 'a.tar.gz' },
  'plugin:path|is_absolute': { path: '/x' },
  'plugin:path|join': { paths: ['a', 'b', '../c'] },
  'plugin:path|normalize': { path: '/a/b/../c/' },
  'plugin:path|resolve': { paths: ['x', '../y'] },
  'plugin:path|resolve_directory': { directory: 21, path: null },
  'plugin:resources|close': { rid: 0 },
  'plugin:webview|get_all_webviews': none,
  'plugin:webview|webview_position': label,
  'plugin:webview|webview_size': label,
  'plugin:window|available_monitors': label,
  'plugin:window|current_monitor': label,
  'plugin:window|cursor_position': label,
  'plugin:window|get_all_windows': none,
  'plugin:window|inner_position': label,
  'plugin:window|inner_size': label,
  'plugin:window|internal_toggle_maximize': label,
  'plugin:window|is_always_on_top': label,
  'plugin:window|is_closable': label,
  'plugin:window|is_decorated': label,
  'plugin:window|is_enabled': label,
  'plugin:window|is_focused': label,
  'plugin:window|is_fullscreen': label,
  'plugin:window|is_maximizable': label,
  'plugin:window|is_maximized': label,
  'plugin:window|is_minimizable': label,
  'plugin:window|is_minimized': label,
  'plugin:window|is_resizable': label,
  'plugin:window|is_visible': label,
  'plugin:window|monitor_from_point': { label: null, x: 0, y: 0 },
  'plugin:window|outer_position': label,
  'plugin:window|outer_size': label,
  'plugin:window|primary_monitor': label,
  'plugin:window|scale_factor': label,
  'plugin:window|theme': label,
  'plugin:window|title': label
})

/** Calls a command; resolves with its result, rejects with the shell's error value. */
export function invoke(cmd, args = {}, options) {
  return internals().invoke(cmd, args, options)
}

// ---- events ----

/** The events the shell raises itself. */
export const ShellEvent = Object.freeze({
  RESIZE: 'shell://resize',
  MOVE: 'shell://move',
  CLOSE_REQUESTED: 'shell://close-requested',
  DESTROYED: 'shell://destroyed',
  FOCUS: 'shell://focus',
  BLUR: 'shell://blur',
  SCALE_CHANGE: 'shell://scale-change',
  THEME_CHANGED: 'shell://theme-changed',
  DRAG_ENTER: 'shell://drag-enter',
  DRAG_OVER: 'shell://drag-over',
  DRAG_DROP: 'shell://drag-drop',
  DRAG_LEAVE: 'shell://drag-leave',
  WINDOW_CREATED: 'shell://window-created',
  WEBVIEW_CREATED: 'shell://webview-created'
})

// A label alone means any window or web view of that label.
function targetOf(target) {
  if (target === undefined || target === null) return { kind: 'Any' }
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target }
  return target
}

/** Removes a listener: first the page callback, then the shell's record. */
export async function unlisten(event, eventId) {
  const plugin = window.__SHELL_EVENT_PLUGIN_INTERNALS__
  if (plugin) plugin.unregisterListener(event, eventId)
  await invoke('plugin:event|unlisten', { event: event, eventId: eventId })
}

/** Listens for `event`; resolves with a function that stops listening. */
export async function listen(event, handler, options = {}) {
  const bridge = internals()
  const handlerId = bridge.transformCallback(handler)
  let eventId
  try {
    eventId = await invoke('plugin:event|listen', {
      event: event,
      target: targetOf(options.target),
      handler: handlerId
    })
  } catch (error) {
    bridge.unregisterCallback(handlerId)
    throw error
  }
  return () => unlisten(event, eventId)
}

/** Like listen, for the first delivery only. */
export async function once(event, handler, options = {}) {
  let stop = null
  let done = false
  stop = await listen(event, (delivered) => {
    if (done) return
    done = true
    // A delivery may come before listen has resolved; stop once it has.
    Promise.resolve().then(() => stop && stop())
    handler(delivered)
  }, options)
  if (done) await stop()
  return stop
}

/** Sends `event` to every listener. */
export function emit(event, payload) {
  return invoke('plugin:event|emit', payload === undefined ? { event: event } : { event: event, payload: payload })
}

/** Sends `event` to the listeners the target selects (a label: any window or web view of it). */
export function emitTo(target, event, payload) {
  const args = { target: targetOf(target), event: event }
  if (payload !== undefined) args.payload = payload
  return invoke('plugin:event|emit_to', args)
}

// ---- channels ----

/**
 * A stream of messages from the shell to the page. Messages may arrive out of order (large
 * ones are fetched separately); each carries its index, and onmessage sees them in index order.
 * The end message says how many were sent; onend runs after the last of them. Every command
 * given the same channel (menu entries sharing a handler) sends into one sequence of indexes.
 */
export class Channel {
  #id
  #next = 0
  #waiting = new Map()
  #end = null

  constructor(onmessage) {
    this.onmessage = onmessage || (() => {})
    this.onend = () => {}
    this.#id = internals().transformCallback((data) => this.#receive(data))
  }

  get id() {
    return this.#id
  }

  #receive(data) {
    if (data === null || typeof data !== 'object' || typeof data.index !== 'number') return
    if (data.end === true) {
      this.#end = data.index
    } else if (data.index >= this.#next) {
      this.#waiting.set(data.index, data.message)
    }
    while (this.#waiting.has(this.#next)) {
      const message = this.#waiting.get(this.#next)
      this.#waiting.delete(this.#next)
      this.#next += 1
      this.onmessage(message)
    }
    if (this.#end !== null && this.#next >= this.#end) {
      internals().unregisterCallback(this.#id)
      const onend = this.onend
      this.#end = null
      onend()
    }
  }

  // The wire form the bridge's payload encoder asks for.
  __SHELL_TO_IPC_KEY__() {
    return '__CHANNEL__:' + this.#id
  }

  toJSON() {
    return this.__SHELL_TO_IPC_KEY__()
  }
}

// ---- menus and resources ----

/** Resources (images, menus, entries) live in the shell until closed. */
export const resources = Object.freeze({
  close: (rid) => invoke('plugin:resources|close', { rid: rid })
})

/** Thin helpers over the menu commands; menus and entries are named by [rid, kind]. */
export const menu = Object.freeze({
  /** Creates a menu or entry; resolves with [rid, id]. */
  new: (kind, options, handler) => {
    const args = { kind: kind }
    if (options !== undefined) args.options = options
    if (handler !== undefined) args.handler = handler
    return invoke('plugin:menu|new', args)
  },
  createDefault: () => invoke('plugin:menu|create_default', {}),
  append: (rid, kind, items) => invoke('plugin:menu|append', { rid: rid, kind: kind, items: items }),
  prepend: (rid, kind, items) => invoke('plugin:menu|prepend', { rid: rid, kind: kind, items: items }),
  insert: (rid, kind, items, position) =>
    invoke('plugin:menu|insert', { rid: rid, kind: kind, items: items, position: position }),
  remove: (rid, kind, item) => invoke('plugin:menu|remove', { rid: rid, kind: kind, item: item }),
  removeAt: (rid, kind, position) =>
    invoke('plugin:menu|remove_at', { rid: rid, kind: kind, position: position }),
  items: (rid, kind) => invoke('plugin:menu|items', { rid: rid, kind: kind }),
  get: (rid, kind, id) => invoke('plugin:menu|get', { rid: rid, kind: kind, id: id }),
  popup: (rid, kind, options = {}) =>
    invoke('plugin:menu|popup', { rid: rid, kind: kind, window: options.window ?? null, at: options.at ?? null }),
  setAsAppMenu: (rid) => invoke('plugin:menu|set_as_app_menu', { rid: rid }),
  setAsWindowMenu: (rid, window) =>
    invoke('plugin:menu|set_as_window_menu', { rid: rid, window: window ?? null }),
  text: (rid, kind) => invoke('plugin:menu|text', { rid: rid, kind: kind }),
  setText: (rid, kind, text) => invoke('plugin:menu|set_text', { rid: rid, kind: kind, text: text }),
  isEnabled: (rid, kind) => invoke('plugin:menu|is_enabled', { rid: rid, kind: kind }),
  setEnabled: (rid, kind, enabled) =>
    invoke('plugin:menu|set_enabled', { rid: rid, kind: kind, enabled: enabled }),
  isChecked: (rid) => invoke('plugin:menu|is_checked', { rid: rid }),
  setChecked: (rid, checked) => invoke('plugin:menu|set_checked', { rid: rid, checked: checked }),
  setAccelerator: (rid, kind, accelerator) =>
    invoke('plugin:menu|set_accelerator', { rid: rid, kind: kind, accelerator: accelerator ?? null }),
  setIcon: (rid, kind, icon) => invoke('plugin:menu|set_icon', { rid: rid, kind: kind, icon: icon ?? null }),
  close: (rid) => resources.close(rid)
})

/** The base folders of plugin:path|resolve_directory (19, 22 and 23 have none here). */
export const BaseFolder = Object.freeze({
  Music: 1,
  Cache: 2,
  Config: 3,
  Data: 4,
  LocalData: 5,
  Documents: 6,
  Downloads: 7,
  Pictures: 8,
  Public: 9,
  Movies: 10,
  Resources: 11,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLogs: 17,
  Desktop: 18,
  Fonts: 20,
  Home: 21
})
