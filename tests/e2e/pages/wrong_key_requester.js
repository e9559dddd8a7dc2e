// A frame of another origin sends bridge-scheme requests of 1 MiB each, with the bridge's
// headers and a wrong invoke key, all at once (a few dozen per turn of its thread), and
// reports how they settled.
const REQUESTS = 1000
const PER_TURN = 50
const MIB = 1024 * 1024
const head = '{"text":"'
const tail = '"}'
const body = head + 'x'.repeat(MIB - head.length - tail.length) + tail
const headers = { 'Content-Type': 'application/json', 'Shell-Callback': '1', 'Shell-Error': '2',
                  'Shell-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA' }

;(async () => {
  const sent = []
  for (let i = 0; i < REQUESTS; ++i) {
    sent.push(fetch('ipc://localhost/plugin%3Awindow%7Ctitle',
                    { method: 'POST', headers: headers, body: body })
      .then((response) => 'answered with status ' + response.status))
    if (i % PER_TURN === PER_TURN - 1) await attack.breathe()
  }
  attack.toParent({ bodyBytes: body.length, settled: await attack.tally(sent, 15000) })
})()
