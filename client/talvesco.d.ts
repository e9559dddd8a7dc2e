// Types of the TALVESCO page client (talvesco.js): the commands the main window's page may
// call, with their arguments and results, the events the shell raises, channels and menus.
// The command list is checked against the shell's compiled access table by a test.

/** Whole physical pixels (unsigned 32-bit). */
export interface PixelSize {
  width: number
  height: number
}
/** Physical pixels: whole for windows and web views, with fractions for the cursor. */
export interface PixelPosition {
  x: number
  y: number
}
export interface PixelRect {
  position: PixelPosition
  size: PixelSize
}
export interface MonitorInfo {
  /** null when the display has no name. */
  name: string | null
  size: PixelSize
  position: PixelPosition
  /** The usable area of the display. */
  workArea: PixelRect
  scaleFactor: number
}
export interface WebviewEntry {
  window_label: string
  label: string
}
export type Theme = 'light' | 'dark'

/** Every window query takes an optional label; absent, null or "" means this page's window. */
export interface WindowArgs {
  label?: string | null
}

export type ListenerTarget =
  | { kind: 'Any' }
  | { kind: 'App' }
  | { kind: 'AnyLabel' | 'Window' | 'Webview' | 'WebviewWindow'; label: string }

/** Any value JSON can carry. */
export type JsonValue = string | number | boolean | null | JsonValue[] | { [key: string]: JsonValue }

/** 1..23; 19, 22 and 23 always fail with "unknown path" on this platform. */
export type BaseFolderNumber =
  | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12
  | 13 | 14 | 15 | 16 | 17 | 18 | 19 | 20 | 21 | 22 | 23

export declare const BaseFolder: {
  readonly Music: 1
  readonly Cache: 2
  readonly Config: 3
  readonly Data: 4
  readonly LocalData: 5
  readonly Documents: 6
  readonly Downloads: 7
  readonly Pictures: 8
  readonly Public: 9
  readonly Movies: 10
  readonly Resources: 11
  readonly Temp: 12
  readonly AppConfig: 13
  readonly AppData: 14
  readonly AppLocalData: 15
  readonly AppCache: 16
  readonly AppLogs: 17
  readonly Desktop: 18
  readonly Fonts: 20
  readonly Home: 21
}

// ---- menus ----

export type MenuKind = 'Menu' | 'MenuItem' | 'Predefined' | 'Submenu' | 'Check' | 'Icon'
/** Kinds that hold entries. */
export type MenuContainerKind = 'Menu' | 'Submenu'
/** [resource id, menu id] */
export type MenuPair = [rid: number, id: string]
/** [resource id, entry id, kind] */
export type MenuEntryTriple = [rid: number, id: string, kind: MenuKind]
/** A reference to an entry that exists already. */
export type MenuEntryRef = [rid: number, kind: MenuKind]
/** The resource id of an image, or the name of a theme icon. */
export type MenuIcon = number | string

export type PredefinedName =
  | 'Separator' | 'Copy' | 'Cut' | 'Paste' | 'SelectAll' | 'Undo' | 'Redo' | 'Minimize'
  | 'Maximize' | 'Fullscreen' | 'Hide' | 'HideOthers' | 'ShowAll' | 'CloseWindow' | 'Quit'
  | 'About' | 'Services'

export interface AboutMetadata {
  name?: string
  version?: string
  shortVersion?: string
  authors?: string[]
  comments?: string
  copyright?: string
  license?: string
  website?: string
  websiteLabel?: string
  credits?: string
  icon?: MenuIcon
}

export interface PredefinedSpec {
  item: PredefinedName | { About: AboutMetadata | null }
  text?: string | null
}
export interface EntrySpec {
  id?: string | null
  text?: string | null
  enabled?: boolean | null
  accelerator?: string | null
  /** Activations of this entry send its id over the channel. */
  handler?: Channel<string> | null
}
export interface CheckSpec extends EntrySpec {
  checked: boolean
}
export interface IconSpec extends EntrySpec {
  icon: MenuIcon
}
export interface SubmenuSpec {
  id?: string | null
  text?: string | null
  enabled?: boolean | null
  icon?: MenuIcon | null
  items: MenuItemSpec[]
}
export type MenuItemSpec = MenuEntryRef | PredefinedSpec | CheckSpec | IconSpec | SubmenuSpec | EntrySpec

export interface MenuOptions {
  id?: string
  text?: string
  enabled?: boolean
  checked?: boolean
  accelerator?: string
  item?: PredefinedName | { About: AboutMetadata | null }
  icon?: MenuIcon
  items?: MenuItemSpec[]
}

export type Position = { Physical: { x: number; y: number } } | { Logical: { x: number; y: number } }

interface MenuRef {
  rid: number
  kind: MenuKind
}
interface ContainerRef {
  rid: number
  kind: MenuContainerKind
}

// ---- the commands ----

/** What each command takes and answers. */
export interface Commands {
  'plugin:app|bundle_type': { args: {}; result: string }
  'plugin:app|identifier': { args: {}; result: string }
  'plugin:app|name': { args: {}; result: string }
  'plugin:app|shell_version': { args: {}; result: string }
  'plugin:app|version': { args: {}; result: string }

  'plugin:event|emit': { args: { event: string; payload?: unknown }; result: null }
  'plugin:event|emit_to': { args: { target: ListenerTarget; event: string; payload?: unknown }; result: null }
  /** `handler` is a callback id of the bridge; listen() does this for you. Answers the event id. */
  'plugin:event|listen': { args: { event: string; target: ListenerTarget; handler: number }; result: number }
  'plugin:event|unlisten': { args: { event: string; eventId: number }; result: null }

  /** Not in this build: always fails. */
  'plugin:image|from_bytes': { args: { [key: string]: JsonValue }; result: never }
  /** Not in this build: always fails. */
  'plugin:image|from_path': { args: { [key: string]: JsonValue }; result: never }
  /** RGBA bytes; answers the image's resource id. */
  'plugin:image|new': { args: { rgba: number[] | Uint8Array; width: number; height: number }; result: number }
  'plugin:image|rgba': { args: { rid: number }; result: number[] }
  'plugin:image|size': { args: { rid: number }; result: PixelSize }

  'plugin:menu|append': { args: ContainerRef & { items: MenuItemSpec[] }; result: null }
  'plugin:menu|create_default': { args: {}; result: MenuPair }
  'plugin:menu|get': { args: ContainerRef & { id: string }; result: MenuEntryTriple | null }
  'plugin:menu|insert': { args: ContainerRef & { items: MenuItemSpec[]; position: number }; result: null }
  'plugin:menu|is_checked': { args: { rid: number }; result: boolean }
  'plugin:menu|is_enabled': { args: MenuRef; result: boolean }
  'plugin:menu|items': { args: ContainerRef; result: MenuEntryTriple[] }
  'plugin:menu|new': {
    args: { kind: MenuKind; options?: MenuOptions | null; handler?: Channel<string> | null }
    result: MenuPair
  }
  'plugin:menu|popup': { args: ContainerRef & { window?: string | null; at?: Position | null }; result: null }
  'plugin:menu|prepend': { args: ContainerRef & { items: MenuItemSpec[] }; result: null }
  'plugin:menu|remove': { args: ContainerRef & { item: MenuEntryRef }; result: null }
  'plugin:menu|remove_at': { args: ContainerRef & { position: number }; result: MenuEntryTriple | null }
  'plugin:menu|set_accelerator': { args: MenuRef & { accelerator?: string | null }; result: null }
  'plugin:menu|set_as_app_menu': { args: { rid: number }; result: MenuPair | null }
  'plugin:menu|set_as_help_menu_for_nsapp': { args: { rid: number }; result: null }
  'plugin:menu|set_as_window_menu': { args: { rid: number; window?: string | null }; result: MenuPair | null }
  'plugin:menu|set_as_windows_menu_for_nsapp': { args: { rid: number }; result: null }
  'plugin:menu|set_checked': { args: { rid: number; checked: boolean }; result: null }
  'plugin:menu|set_enabled': { args: MenuRef & { enabled: boolean }; result: null }
  'plugin:menu|set_icon': { args: MenuRef & { icon?: MenuIcon | null }; result: null }
  'plugin:menu|set_text': { args: MenuRef & { text: string }; result: null }
  'plugin:menu|text': { args: MenuRef; result: string }

  'plugin:path|basename': { args: { path: string; ext?: string | null }; result: string }
  'plugin:path|dirname': { args: { path: string }; result: string }
  'plugin:path|extname': { args: { path: string }; result: string }
  'plugin:path|is_absolute': { args: { path: string }; result: boolean }
  'plugin:path|join': { args: { paths: string[] }; result: string }
  'plugin:path|normalize': { args: { path: string }; result: string }
  'plugin:path|resolve': { args: { paths: string[] }; result: string }
  'plugin:path|resolve_directory': { args: { directory: BaseFolderNumber; path?: string | null }; result: string }

  'plugin:resources|close': { args: { rid: number }; result: null }

  'plugin:webview|get_all_webviews': { args: {}; result: WebviewEntry[] }
  'plugin:webview|webview_position': { args: WindowArgs; result: PixelPosition }
  'plugin:webview|webview_size': { args: WindowArgs; result: PixelSize }

  'plugin:window|available_monitors': { args: WindowArgs; result: MonitorInfo[] }
  'plugin:window|current_monitor': { args: WindowArgs; result: MonitorInfo | null }
  'plugin:window|cursor_position': { args: WindowArgs; result: PixelPosition }
  'plugin:window|get_all_windows': { args: {}; result: string[] }
  'plugin:window|inner_position': { args: WindowArgs; result: PixelPosition }
  'plugin:window|inner_size': { args: WindowArgs; result: PixelSize }
  /** Maximises or restores a resizable window. */
  'plugin:window|internal_toggle_maximize': { args: WindowArgs; result: null }
  'plugin:window|is_always_on_top': { args: WindowArgs; result: boolean }
  'plugin:window|is_closable': { args: WindowArgs; result: boolean }
  'plugin:window|is_decorated': { args: WindowArgs; result: boolean }
  'plugin:window|is_enabled': { args: WindowArgs; result: boolean }
  'plugin:window|is_focused': { args: WindowArgs; result: boolean }
  'plugin:window|is_fullscreen': { args: WindowArgs; result: boolean }
  'plugin:window|is_maximizable': { args: WindowArgs; result: boolean }
  'plugin:window|is_maximized': { args: WindowArgs; result: boolean }
  'plugin:window|is_minimizable': { args: WindowArgs; result: boolean }
  'plugin:window|is_minimized': { args: WindowArgs; result: boolean }
  'plugin:window|is_resizable': { args: WindowArgs; result: boolean }
  'plugin:window|is_visible': { args: WindowArgs; result: boolean }
  'plugin:window|monitor_from_point': { args: WindowArgs & { x: number; y: number }; result: MonitorInfo | null }
  'plugin:window|outer_position': { args: WindowArgs; result: PixelPosition }
  'plugin:window|outer_size': { args: WindowArgs; result: PixelSize }
  'plugin:window|primary_monitor': { args: WindowArgs; result: MonitorInfo | null }
  'plugin:window|scale_factor': { args: WindowArgs; result: number }
  'plugin:window|theme': { args: WindowArgs; result: Theme }
  'plugin:window|title': { args: WindowArgs; result: string }
}

export type CommandId = keyof Commands
export type CommandArgs<C extends CommandId> = Commands[C]['args']
export type CommandResult<C extends CommandId> = Commands[C]['result']

export interface InvokeOptions {
  /** Extra request headers. */
  headers?: Record<string, string>
}

/** The argument object may be left out when every member is optional. */
type InvokeRest<C extends CommandId> = {} extends CommandArgs<C>
  ? [args?: CommandArgs<C>, options?: InvokeOptions]
  : [args: CommandArgs<C>, options?: InvokeOptions]

/**
 * Calls a command. Rejects with the shell's error value, as a rule a message text such as
 * "Command plugin:window|set_title not allowed by ACL".
 */
export declare function invoke<C extends CommandId>(cmd: C, ...rest: InvokeRest<C>): Promise<CommandResult<C>>

/** Sample arguments of every command (the list the shell serves to this window). */
export declare const commands: { readonly [C in CommandId]: CommandArgs<C> }

export declare function isShell(): boolean
export declare function currentLabels(): { window: string; webview: string }

// ---- events ----

/** A drag position: physical pixels, null when not finite. */
export interface DragPosition {
  x: number | null
  y: number | null
}

/** The events the shell raises and what they carry. */
export interface ShellEvents {
  /** The new inner size. */
  'shell://resize': PixelSize
  /** The new position of the window. */
  'shell://move': PixelPosition
  /**
   * The user asked to close the window. A listener targeted at the window (kind "Window" or
   * "WebviewWindow") keeps it open, and this page cannot close it: use the target "Any"
   * (the default) to be told without keeping the window open.
   */
  'shell://close-requested': null
  'shell://destroyed': null
  'shell://focus': null
  'shell://blur': null
  'shell://scale-change': { scaleFactor: number | null; size: PixelSize }
  'shell://theme-changed': Theme
  'shell://drag-enter': { paths: string[]; position: DragPosition }
  'shell://drag-over': { position: DragPosition }
  'shell://drag-drop': { paths: string[]; position: DragPosition }
  'shell://drag-leave': null
  'shell://window-created': { label: string }
  'shell://webview-created': { label: string }
}
export type ShellEventName = keyof ShellEvents

export declare const ShellEvent: {
  readonly RESIZE: 'shell://resize'
  readonly MOVE: 'shell://move'
  readonly CLOSE_REQUESTED: 'shell://close-requested'
  readonly DESTROYED: 'shell://destroyed'
  readonly FOCUS: 'shell://focus'
  readonly BLUR: 'shell://blur'
  readonly SCALE_CHANGE: 'shell://scale-change'
  readonly THEME_CHANGED: 'shell://theme-changed'
  readonly DRAG_ENTER: 'shell://drag-enter'
  readonly DRAG_OVER: 'shell://drag-over'
  readonly DRAG_DROP: 'shell://drag-drop'
  readonly DRAG_LEAVE: 'shell://drag-leave'
  readonly WINDOW_CREATED: 'shell://window-created'
  readonly WEBVIEW_CREATED: 'shell://webview-created'
}

/** What a listener receives. */
export interface EventMessage<T> {
  event: string
  payload: T
  /** The event id of the listener being called. */
  id: number
}
export type EventHandler<T> = (event: EventMessage<T>) => void
export type UnlistenFn = () => Promise<void>

export interface ListenOptions {
  /** Whose events: a label means any window or web view of that label. Default: every target. */
  target?: ListenerTarget | string
}

/** Event names: letters, digits, "-", "/", ":" and "_". */
export declare function listen<E extends ShellEventName>(event: E, handler: EventHandler<ShellEvents[E]>, options?: ListenOptions): Promise<UnlistenFn>
export declare function listen<T = unknown>(event: string, handler: EventHandler<T>, options?: ListenOptions): Promise<UnlistenFn>
export declare function once<E extends ShellEventName>(event: E, handler: EventHandler<ShellEvents[E]>, options?: ListenOptions): Promise<UnlistenFn>
export declare function once<T = unknown>(event: string, handler: EventHandler<T>, options?: ListenOptions): Promise<UnlistenFn>
export declare function unlisten(event: string, eventId: number): Promise<void>
export declare function emit(event: string, payload?: unknown): Promise<null>
export declare function emitTo(target: ListenerTarget | string, event: string, payload?: unknown): Promise<null>

// ---- channels ----

/**
 * Messages from the shell, in the order they were sent. JSON messages arrive as their value,
 * raw ones as an ArrayBuffer. One channel may be the handler of several menu entries: the
 * shell counts their messages in one sequence.
 */
export declare class Channel<T = JsonValue | ArrayBuffer> {
  constructor(onmessage?: (message: T) => void)
  /** The bridge callback id that names the channel. */
  readonly id: number
  onmessage: (message: T) => void
  /** Runs once, after every message has been delivered. */
  onend: () => void
  /** "__CHANNEL__:<id>": how a channel travels in a command's arguments. */
  __SHELL_TO_IPC_KEY__(): string
  toJSON(): string
}

// ---- menus and resources ----

export declare const resources: {
  close(rid: number): Promise<null>
}

export declare const menu: {
  /** Creates a menu or entry; `handler` receives the id of every activated entry. */
  'new'(kind: MenuKind, options?: MenuOptions | null, handler?: Channel<string> | null): Promise<MenuPair>
  createDefault(): Promise<MenuPair>
  append(rid: number, kind: MenuContainerKind, items: MenuItemSpec[]): Promise<null>
  prepend(rid: number, kind: MenuContainerKind, items: MenuItemSpec[]): Promise<null>
  insert(rid: number, kind: MenuContainerKind, items: MenuItemSpec[], position: number): Promise<null>
  remove(rid: number, kind: MenuContainerKind, item: MenuEntryRef): Promise<null>
  removeAt(rid: number, kind: MenuContainerKind, position: number): Promise<MenuEntryTriple | null>
  items(rid: number, kind: MenuContainerKind): Promise<MenuEntryTriple[]>
  get(rid: number, kind: MenuContainerKind, id: string): Promise<MenuEntryTriple | null>
  popup(rid: number, kind: MenuContainerKind, options?: { window?: string | null; at?: Position | null }): Promise<null>
  setAsAppMenu(rid: number): Promise<MenuPair | null>
  setAsWindowMenu(rid: number, window?: string | null): Promise<MenuPair | null>
  text(rid: number, kind: MenuKind): Promise<string>
  setText(rid: number, kind: MenuKind, text: string): Promise<null>
  isEnabled(rid: number, kind: MenuKind): Promise<boolean>
  setEnabled(rid: number, kind: MenuKind, enabled: boolean): Promise<null>
  isChecked(rid: number): Promise<boolean>
  setChecked(rid: number, checked: boolean): Promise<null>
  setAccelerator(rid: number, kind: MenuKind, accelerator?: string | null): Promise<null>
  setIcon(rid: number, kind: MenuKind, icon?: MenuIcon | null): Promise<null>
  close(rid: number): Promise<null>
}
