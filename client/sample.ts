// How a page uses the client; type-checked by the client tests.
import {
  BaseFolder, Channel, ShellEvent, emit, emitTo, invoke, listen, menu, once, resources
} from './talvesco.js'
import type { MenuEntryTriple, MonitorInfo, PixelSize } from './talvesco.js'

export async function sample(): Promise<void> {
  const title: string = await invoke('plugin:window|title')
  const size: PixelSize = await invoke('plugin:window|inner_size', { label: 'main' })
  const monitor: MonitorInfo | null = await invoke('plugin:window|current_monitor')
  const home: string = await invoke('plugin:path|resolve_directory', { directory: BaseFolder.Home })
  const joined = await invoke('plugin:path|join', { paths: [home, 'invoices'] })
  const version = await invoke('plugin:app|version')
  console.log(title, size.width * size.height, monitor?.workArea.size, joined.length, version)

  const image = await invoke('plugin:image|new', { rgba: [0, 0, 0, 255], width: 1, height: 1 })
  const pixels: number[] = await invoke('plugin:image|rgba', { rid: image })
  await resources.close(image)
  console.log(pixels.length)

  try {
    await invoke('plugin:window|is_maximized', { label: 'nowhere' })
  } catch (error) {
    console.log('refused:', error)
  }

  // Events: the shell's own, with typed payloads, and the page's.
  const stopResize = await listen(ShellEvent.RESIZE, (event) => {
    console.log(event.payload.width, event.payload.height, event.id)
  })
  await listen('shell://drag-drop', (event) => console.log(event.payload.paths, event.payload.position.x))
  await listen('shell://theme-changed', (event) => document.body.classList.toggle('dark', event.payload === 'dark'))
  await once<{ count: number }>('invoices:saved', (event) => console.log(event.payload.count), {
    target: { kind: 'WebviewWindow', label: 'main' }
  })
  await emit('invoices:saved', { count: 3 })
  await emitTo('main', 'invoices:saved', { count: 4 })
  await stopResize()

  // A channel: messages in order, then the end.
  const channel = new Channel<string>((message) => console.log('activated', message))
  channel.onend = () => console.log('channel closed')

  // A menu with a submenu whose entries report on the channel.
  const [menuRid] = await menu.new('Menu')
  const [submenuRid] = await menu.new('Submenu', {
    text: 'Invoices',
    items: [
      { id: 'new-invoice', text: 'New invoice', accelerator: 'Ctrl+N', handler: channel },
      { item: 'Separator' },
      { id: 'paid', text: 'Paid only', checked: false, handler: channel }
    ]
  })
  await menu.append(menuRid, 'Menu', [[submenuRid, 'Submenu']])
  const entries: MenuEntryTriple[] = await menu.items(submenuRid, 'Submenu')
  await menu.setAsWindowMenu(menuRid)
  await menu.popup(submenuRid, 'Submenu', { at: { Logical: { x: 10, y: 10 } } })
  console.log(entries.map(([rid, id, kind]) => `${rid} ${id} ${kind}`))
}
