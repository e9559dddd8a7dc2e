// Mistakes the client's types must catch; tsc fails when a marked line type-checks.
import { Channel, emit, invoke, listen, menu } from '../../client/talvesco.js'

export async function misuse(): Promise<void> {
  // @ts-expect-error not served to the page
  await invoke('plugin:window|set_title', { value: 'x' })
  // @ts-expect-error granted but never served
  await invoke('plugin:tray|new', {})
  // @ts-expect-error a required argument left out
  await invoke('plugin:path|join')
  // @ts-expect-error the argument is "paths", not "path"
  await invoke('plugin:path|join', { path: 'a' })
  // @ts-expect-error base folders are numbers 1 to 23
  await invoke('plugin:path|resolve_directory', { directory: 24 })
  // @ts-expect-error the title is a text
  const title: number = await invoke('plugin:window|title')
  // @ts-expect-error a size has no "x"
  console.log(title, (await invoke('plugin:window|inner_size')).x)
  // @ts-expect-error containers only
  await invoke('plugin:menu|items', { rid: 1, kind: 'MenuItem' })
  // @ts-expect-error an unknown target kind
  await invoke('plugin:event|emit_to', { target: { kind: 'Everyone' }, event: 'e' })
  await listen('shell://move', (event) => {
    // @ts-expect-error a move carries a position
    console.log(event.payload.width)
  })
  await listen('shell://focus', (event) => {
    // @ts-expect-error focus carries no payload
    console.log(event.payload.x)
  })
  // @ts-expect-error a menu handler is a channel of entry ids
  await menu.new('MenuItem', { text: 'x' }, new Channel<number>())
  // @ts-expect-error emit takes the name first
  await emit({ count: 1 })
}
