// The playground: every command the page may call, events, a channel and a menu, through the
// client library as a page would use it.
import * as shell from '/talvesco.js'

const $ = (id) => document.getElementById(id)
const text = (value) => (value === undefined ? 'undefined' : JSON.stringify(value))

function log(target, line, kind) {
  const entry = document.createElement('div')
  entry.textContent = new Date().toISOString().slice(11, 23) + ' ' + line
  if (kind) entry.className = kind
  $(target).prepend(entry)
}

async function call(cmd, args, output) {
  output.className = 'answer note'
  output.textContent = '…'
  try {
    const result = await shell.invoke(cmd, args)
    output.className = 'answer ok'
    output.textContent = '→ ' + text(result)
    return result
  } catch (error) {
    output.className = 'answer error'
    output.textContent = '✗ ' + text(error)
    throw error
  }
}

// One row per command, grouped by family, with the client's sample arguments.
function commandRows(served) {
  const box = $('commands')
  let family = null
  for (const cmd of served) {
    const name = cmd.slice('plugin:'.length)
    const [thisFamily, command] = name.split('|')
    if (thisFamily !== family) {
      family = thisFamily
      const heading = document.createElement('h3')
      heading.textContent = family
      box.append(heading)
    }
    const row = document.createElement('div')
    row.className = 'row'
    row.dataset.command = cmd
    const label = document.createElement('code')
    label.textContent = command
    label.title = cmd
    const input = document.createElement('input')
    input.value = text(shell.commands[cmd] ?? {})
    const button = document.createElement('button')
    button.textContent = 'Call'
    const output = document.createElement('div')
    output.className = 'answer'
    button.onclick = () => {
      let args
      try {
        args = JSON.parse(input.value)
      } catch (error) {
        output.className = 'answer error'
        output.textContent = 'arguments: ' + error.message
        return
      }
      call(cmd, args, output).catch(() => {})
    }
    row.append(label, input, button, output)
    box.append(row)
  }
}

async function listenToOwn() {
  const name = $('event-name').value
  await shell.listen(name, (event) => log('events', '[' + event.id + '] ' + event.event + ' ' + text(event.payload), 'ok'))
  log('events', 'listening to ' + name, 'note')
}

async function events() {
  for (const name of Object.values(shell.ShellEvent)) {
    // Target Any: a listener aimed at the window itself would keep it from closing.
    await shell.listen(name, (event) => log('events', event.event + ' ' + text(event.payload)))
  }
  log('events', 'listening to ' + Object.values(shell.ShellEvent).length + ' shell events', 'note')
  const payload = () => JSON.parse($('event-payload').value || 'null')
  const guarded = (action) => () => action().catch((error) => log('events', '✗ ' + text(error), 'error'))
  $('listen').onclick = guarded(listenToOwn)
  $('emit').onclick = guarded(() => shell.emit($('event-name').value, payload()))
  $('emit-to').onclick = guarded(() => shell.emitTo('main', $('event-name').value, payload()))
}

// The channel that the menu's entries report their activations on.
let channel = null
let submenu = null

function openChannel() {
  if (channel) return channel
  channel = new shell.Channel((message) => log('menu', 'activated: ' + text(message), 'ok'))
  channel.onend = () => log('menu', 'channel ended', 'note')
  log('menu', 'channel open: ' + channel.__SHELL_TO_IPC_KEY__(), 'note')
  return channel
}

async function buildMenu() {
  const handler = openChannel()
  const [menuRid] = await shell.menu.new('Menu')
  const [submenuRid, submenuId] = await shell.menu.new('Submenu', {
    text: 'Playground',
    items: [
      { id: 'hello', text: 'Say hello', accelerator: 'Ctrl+Shift+H', handler: handler },
      { id: 'check', text: 'A check entry', checked: true, handler: handler },
      { item: 'Separator' },
      { id: 'disabled', text: 'Disabled entry', enabled: false, handler: handler }
    ]
  })
  await shell.menu.append(menuRid, 'Menu', [[submenuRid, 'Submenu']])
  const replaced = await shell.menu.setAsWindowMenu(menuRid)
  submenu = submenuRid
  const entries = await shell.menu.items(submenuRid, 'Submenu')
  log('menu', 'window menu ' + menuRid + ' with submenu ' + submenuId + ': ' + text(entries) +
      '; replaced ' + text(replaced), 'note')
}

function menus() {
  const guarded = (action) => () => action().catch((error) => log('menu', '✗ ' + text(error), 'error'))
  $('open-channel').onclick = () => openChannel()
  $('build-menu').onclick = guarded(buildMenu)
  $('popup-menu').onclick = guarded(async () => {
    if (submenu === null) await buildMenu()
    await shell.menu.popup(submenu, 'Submenu')
  })
}

async function start() {
  const served = await (await fetch('/commands.json')).json()
  const declared = Object.keys(shell.commands)
  const missing = served.filter((c) => !declared.includes(c))
  const extra = declared.filter((c) => !served.includes(c))
  if (missing.length || extra.length) {
    $('drift').textContent = 'The client and this build differ: missing ' + text(missing) + ', extra ' + text(extra)
  }
  commandRows(served)
  const [name, version, shellVersion] = await Promise.all([
    shell.invoke('plugin:app|name'), shell.invoke('plugin:app|version'), shell.invoke('plugin:app|shell_version')
  ])
  $('heading').textContent = `${name} ${version} playground (shell ${shellVersion}, ${served.length} commands)`
  await events()
  menus()
  if (window.PLAYGROUND && window.PLAYGROUND.demo) await demo()
}

// What `serve.py --demo` shows by itself (the README's picture): a few answers, an event, the
// menu.
async function demo() {
  const queries = /^plugin:(app|path|webview|window)\|(?!internal_toggle_maximize)/
  for (const row of document.querySelectorAll('.row')) {
    if (queries.test(row.dataset.command)) row.querySelector('button').click()
  }
  await listenToOwn()
  await shell.emit('playground:hello', { from: 'the demo' })
  await buildMenu().catch((error) => log('menu', '✗ ' + text(error), 'error'))
}

if (shell.isShell()) {
  start().catch((error) => log('events', 'start: ' + text(error), 'error'))
} else {
  document.body.textContent = 'Open this page in the development build (make dev): no shell bridge here.'
}
