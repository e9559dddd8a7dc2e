// Shared by the pages that the harness clicks: reports where each [data-target] element is
// (its centre in page coordinates), records every click on one, and sends a heartbeat with
// this document's id every 300 ms, so the harness can tell that the page is still there.
;(function () {
  'use strict'
  window.clicked = []
  window.addEventListener('load', () => {
    const targets = {}
    for (const element of document.querySelectorAll('[data-target]')) {
      const box = element.getBoundingClientRect()
      targets[element.dataset.target] = [Math.round(box.left + box.width / 2),
                                         Math.round(box.top + box.height / 2)]
      element.addEventListener('click', () => window.clicked.push(element.dataset.target))
    }
    probe.report({ layout: targets, innerHeight: window.innerHeight, href: location.href,
                   documentId: probe.documentId })
    setInterval(() => {
      probe.report({ heartbeat: true, href: location.href, documentId: probe.documentId,
                     clicked: window.clicked, results: window.results || {} })
    }, 300)
  })
})()
