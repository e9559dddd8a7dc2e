// Shared by the test pages: send one JSON report to the harness.
window.report = function (value) {
    return fetch("/report", { method: "POST", body: JSON.stringify(value) });
};
