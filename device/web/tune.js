'use strict';
// "Tune to my typing": the device records the keys while the user types a practice text (shown above the
// phone), the server plays the recording through `tapvane tune`, and the page charts the result — the
// intervals between presses of the same key and the press durations as histograms, the current and the
// recommended timeouts as lines, the errors of each — with one button that stores the recommendation in
// the settings file and the service.
const Tune = (() => {
  // Double letters to type as two letters, and capitals to make with a quick double press.
  const PRACTICE = 'Hello Anna, all is well. Look at the green tree, Bobby.';
  const practice = document.getElementById('practice');
  const panel = document.getElementById('tune');
  const startButton = document.getElementById('tune-start');
  const result = document.getElementById('tune-result');
  const statusNode = document.getElementById('tune-status');
  const BINS = 20, BIN_MS = 20;
  let send = () => false;
  let report = null;
  let device = null;

  function setStatus(text) {
    statusNode.textContent = text;
  }

  function showPractice(on) {
    practice.hidden = !on;
    if (on) {
      practice.replaceChildren();
      const lead = document.createElement('p');
      lead.className = 'practice-lead';
      lead.textContent = 'Type this in Notes at your own pace; make each capital with a quick double press of its letter:';
      const text = document.createElement('p');
      text.className = 'practice-text';
      text.textContent = PRACTICE;
      const buttons = document.createElement('p');
      for (const [id, label, action] of [['tune-done', 'Done', 'finish'], ['tune-cancel', 'Cancel', 'cancel']]) {
        const button = document.createElement('button');
        button.type = 'button';
        button.id = id;
        button.textContent = label;
        button.addEventListener('click', (event) => {
          event.currentTarget.blur(); // the keyboard goes back to the phone
          send(action === 'finish' ? { type: 'tune', action, text: PRACTICE } : { type: 'tune', action });
        });
        buttons.appendChild(button);
      }
      const recording = document.createElement('span');
      recording.className = 'practice-recording';
      recording.textContent = '\u25CF recording';
      buttons.appendChild(recording);
      practice.append(lead, text, buttons);
    }
    // The phone fits below the text, which is as wide as the phone: a second fit settles both.
    window.dispatchEvent(new Event('resize'));
    window.dispatchEvent(new Event('resize'));
  }

  const SVG = 'http://www.w3.org/2000/svg';
  function svg(tag, attrs, parent) {
    const node = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
    parent?.appendChild(node);
    return node;
  }

  // One histogram of `values` (ms) in bins of BIN_MS, with a line for each of `marks` [{ms, label, kind}].
  function histogram(title, values, marks) {
    const W = 460, H = 130, left = 28, bottom = 20, top = 16;
    const top_ms = BINS * BIN_MS;
    const counts = new Array(BINS + 1).fill(0);
    for (const v of values) counts[Math.min(BINS, Math.floor(v / BIN_MS))]++;
    const most = Math.max(1, ...counts);
    const figure = document.createElement('figure');
    figure.className = 'tune-chart';
    const caption = document.createElement('figcaption');
    caption.textContent = `${title} (${values.length})`;
    const chart = svg('svg', { viewBox: `0 0 ${W} ${H}`, role: 'img', 'aria-label': title });
    const x = (ms) => left + (Math.min(ms, top_ms + BIN_MS) / (top_ms + BIN_MS)) * (W - left - 6);
    const y = (n) => H - bottom - (n / most) * (H - bottom - top);
    counts.forEach((n, i) => {
      if (!n) return;
      svg('rect', { class: 'bar', x: x(i * BIN_MS) + 1, y: y(n), width: x(BIN_MS) - x(0) - 2, height: H - bottom - y(n) }, chart)
        .appendChild(svg('title', {})).textContent = `${i * BIN_MS}\u2013${(i + 1) * BIN_MS} ms: ${n}`;
    });
    svg('line', { class: 'axis', x1: left, x2: W - 6, y1: H - bottom, y2: H - bottom }, chart);
    for (let ms = 0; ms <= top_ms; ms += 100) {
      svg('text', { class: 'tick', x: x(ms), y: H - 6, 'text-anchor': 'middle' }, chart).textContent = ms === top_ms ? `${ms}+` : `${ms}`;
    }
    svg('text', { class: 'tick', x: left - 4, y: top + 4, 'text-anchor': 'end' }, chart).textContent = most;
    marks.forEach((mark, i) => {
      svg('line', { class: 'mark ' + mark.kind, x1: x(mark.ms), x2: x(mark.ms), y1: top - 2, y2: H - bottom }, chart);
      svg('text', { class: 'mark-label ' + mark.kind, x: x(mark.ms) + 3, y: top + 8 + i * 11 }, chart).textContent = `${mark.label} ${mark.ms} ms`;
    });
    figure.append(caption, chart);
    return figure;
  }

  const ERRORS = [['falseDoubleClicks', 'false double clicks'], ['missedDoubleClicks', 'missed double clicks'],
                  ['unintendedHolds', 'unintended holds'], ['missedHolds', 'missed holds'], ['errors', 'errors in all']];
  function errorTable(current, recommended) {
    const table = document.createElement('table');
    table.className = 'tune-errors';
    const head = table.createTHead().insertRow();
    for (const text of ['', `now (${current.doubleClickTimeout} / ${current.holdTimeout} ms)`,
                        `recommended (${recommended.doubleClickTimeout} / ${recommended.holdTimeout} ms)`]) {
      const cell = document.createElement('th');
      cell.textContent = text;
      head.appendChild(cell);
    }
    const body = table.createTBody();
    for (const [field, label] of ERRORS) {
      const row = body.insertRow();
      row.dataset.field = field;
      row.insertCell().textContent = label;
      row.insertCell().textContent = current[field];
      row.insertCell().textContent = recommended[field];
    }
    return table;
  }

  function showReport(message) {
    report = message.report;
    const { current, recommended } = report;
    result.replaceChildren();
    const summary = document.createElement('p');
    summary.className = 'tune-summary';
    summary.textContent = `${report.presses} presses recorded, ${report.judgedPresses} judged against the practice text. ` +
      (recommended.errors < current.errors
        ? `The recommended timeouts make ${recommended.errors} errors where the current ones make ${current.errors}.`
        : `The current timeouts already make the fewest errors (${current.errors}).`);
    result.append(
      summary,
      histogram('Time from releasing a key to pressing it again', report.sameKeyIntervals, [
        { ms: current.doubleClickTimeout, label: 'double click now', kind: 'current' },
        { ms: recommended.doubleClickTimeout, label: 'recommended', kind: 'recommended' }]),
      histogram('How long each key was held', report.pressDurations, [
        { ms: current.holdTimeout, label: 'hold now', kind: 'current' },
        { ms: recommended.holdTimeout, label: 'recommended', kind: 'recommended' }]),
      errorTable(current, recommended));
    const store = document.createElement('button');
    store.type = 'button';
    store.id = 'tune-store';
    store.textContent = `Store ${recommended.doubleClickTimeout} ms double click and ${recommended.holdTimeout} ms hold`;
    store.disabled = recommended.doubleClickTimeout === current.doubleClickTimeout && recommended.holdTimeout === current.holdTimeout;
    store.addEventListener('click', (event) => {
      event.currentTarget.blur();
      send({ type: 'tune', action: 'store', doubleClickTimeout: recommended.doubleClickTimeout, holdTimeout: recommended.holdTimeout });
    });
    const log = document.createElement('details');
    log.className = 'tune-log';
    const summaryLine = document.createElement('summary');
    summaryLine.textContent = 'The recorded key log (for tapvane tune --log)';
    const pre = document.createElement('pre');
    pre.textContent = message.log;
    log.append(summaryLine, pre);
    result.append(store, log);
    result.hidden = false;
    result.scrollIntoView({ block: 'nearest' });
  }

  // The stored values are confirmed once the settings file the device reads holds them.
  function confirmStored() {
    const stored = panel.dataset.stored && JSON.parse(panel.dataset.stored);
    const settings = device?.settings;
    if (!stored || !settings) return;
    if (settings.doubleClickTimeout === stored.doubleClickTimeout && settings.holdTimeout === stored.holdTimeout) {
      const lite = stored.through === 'Tapvane Lite' ? 'Tapvane Lite stored them and shows them'
                                                      : 'Tapvane Lite shows them when it next starts';
      setStatus(`Stored: the settings file and the service now use ${stored.doubleClickTimeout} ms for a double click ` +
                `and ${stored.holdTimeout} ms for a hold; ${lite}.`);
      panel.dataset.state = 'stored';
      const store = document.getElementById('tune-store');
      if (store) {
        store.disabled = true;
        store.textContent = `Stored ${stored.doubleClickTimeout} ms double click and ${stored.holdTimeout} ms hold`;
      }
    }
  }

  function show(message) {
    window.tapvaneTune = message;
    panel.dataset.state = message.state;
    switch (message.state) {
      case 'recording':
        showPractice(true);
        result.hidden = true;
        setStatus('Recording your typing\u2026');
        break;
      case 'idle':
        showPractice(false);
        setStatus('');
        break;
      case 'tuning':
        showPractice(false);
        setStatus('Replaying your typing under 100 settings\u2026');
        break;
      case 'tuned':
        showPractice(false);
        setStatus('');
        showReport(message);
        break;
      case 'stored':
        panel.dataset.stored = JSON.stringify({ doubleClickTimeout: message.doubleClickTimeout,
                                                holdTimeout: message.holdTimeout, through: message.through });
        panel.dataset.state = 'storing';
        setStatus('Stored in the settings file; waiting for the device to show it\u2026');
        confirmStored();
        break;
      case 'error':
        setStatus('Tune: ' + message.error + '.');
        break;
    }
  }

  startButton.addEventListener('click', (event) => {
    event.currentTarget.blur();
    send({ type: 'tune', action: 'start' });
  });

  return {
    show,
    connect(sender) { send = sender; },
    setDevice(message) { device = message; confirmStored(); },
    practiceText: PRACTICE,
  };
})();
