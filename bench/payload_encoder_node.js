// The page scripts' payload encoder under node: milliseconds to encode {rgba: <bytes>,
// width: 1} as JSON text, for encoders given as files (default: the tree's own), runs
// interleaved, medians. To compare with an earlier encoder:
//
//   git show <commit>:src/shell/bridge/scripts/payload_encoder.js > /tmp/old_encoder.js
//   node bench/payload_encoder_node.js --bytes 30000000 --runs 5 /tmp/old_encoder.js \
//       src/shell/bridge/scripts/payload_encoder.js
'use strict'
const fs = require('node:fs')
const path = require('node:path')
const vm = require('node:vm')
const { webcrypto } = require('node:crypto')

const args = process.argv.slice(2)
let bytes = 30e6
let runs = 5
const files = []
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--bytes') bytes = Number(args[++i])
  else if (args[i] === '--runs') runs = Number(args[++i])
  else files.push(args[i])
}
if (files.length === 0) {
  files.push(path.join(__dirname, '..', 'src', 'shell', 'bridge', 'scripts', 'payload_encoder.js'))
}

// Each encoder in a context of its own, with the payload made in that context's realm.
const contestants = files.map((file) => {
  const context = vm.createContext({ crypto: webcrypto, TextDecoder })
  const encode = vm.runInContext(fs.readFileSync(file, 'utf8'), context)
  const payload = vm.runInContext(
    `({ rgba: Uint8Array.from({ length: ${bytes} }, (_, i) => (i * 7) % 256), width: 1 })`,
    context
  )
  return { file, encode, payload, times: [], length: 0 }
})

for (let run = 0; run < runs; run++) {
  for (const c of contestants) {
    const start = process.hrtime.bigint()
    const text = c.encode(c.payload).data
    // Flattened, as the transport's fetch does with the body.
    c.length = Buffer.byteLength(text)
    c.times.push(Number(process.hrtime.bigint() - start) / 1e6)
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]
const first = median(contestants[0].times)
console.log(`encode {rgba: ${bytes} bytes, width: 1} (node ${process.version}, ${runs} runs)`)
for (const c of contestants) {
  const ms = median(c.times)
  console.log(
    `${c.file}: median ${ms.toFixed(0)} ms (${Math.min(...c.times).toFixed(0)}-` +
      `${Math.max(...c.times).toFixed(0)}), ${(bytes / 1e6 / (ms / 1000)).toFixed(0)} MB/s, ` +
      `text ${c.length} bytes, ${(first / ms).toFixed(1)}x the first`
  )
}
