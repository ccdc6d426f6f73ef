'use strict';
// Why the last key came out as it did, in words, from the service's own trace lines (the hook's decision
// for each key event, the timers it set and killed, the characters it posted) with their times and the
// settings the device holds: "second E 80 ms after the first, within 160 ms → capital E".
const Why = (() => {
  const node = document.getElementById('why');
  const TIMER_HOLD = 0x1;
  const ERASE = 0x08;
  const ACTIONS = { 1: 'option character', 2: 'capital', 3: 'cycle step' };
  const LINES_WALKED = 200;

  // "@120 hook d:0x45 pass" -> {at: 120, kind: 'hook', words: ['d:0x45', 'pass']}
  function parse(line) {
    const m = /^@(-?\d+) (\S+)(?: (.*))?$/.exec(line);
    return m ? { at: Number(m[1]), kind: m[2], words: (m[3] || '').split(' ') } : null;
  }

  const name = (vk) => (vk >= 0x41 && vk <= 0x5A ? DeviceKeys.label(vk) : `the ${DeviceKeys.label(vk)} key`);
  const own = (vk) => DeviceKeys.character(vk) ?? name(vk);
  function charText(codes) {
    return codes.filter((c) => c !== ERASE).map((c) => String.fromCharCode(c)).join('');
  }

  // Walks the lines in order and answers the sentence for the latest key pressed, or null before any.
  // The service posts what a key-down gives inside the hook call, so those characters come before the
  // hook's own line at the same time; what it posts at another time a timer gave (a hold, a cycle step).
  function explain(lines, settings) {
    const dc = settings?.doubleClickTimeout, holdMs = settings?.holdTimeout;
    const dcAction = ACTIONS[settings?.doubleClickAction] || 'double-click result';
    const holdAction = ACTIONS[settings?.holdAction] || 'hold result';
    let posted = [];          // [{at, code}] since the last hook line
    const armed = new Map();  // vk -> {at, ms} of its running hold timer
    const lastUp = new Map(); // vk -> time of its last release
    let last = null;          // {vk, at, up} of the latest key-down
    let sentence = null;

    // Characters posted at an earlier time than the event now read came from a timer: the latest key's
    // hold or cycle.
    function flushTimerOutput(before) {
      const fromTimer = posted.filter((p) => before === undefined || p.at < before);
      posted = posted.filter((p) => before !== undefined && p.at >= before);
      if (!fromTimer.length || !last) return;
      const at = fromTimer[fromTimer.length - 1].at;
      sentence = `${name(last.vk)} held ${at - last.at} ms, past the ${holdMs} ms hold time \u2192 ${holdAction} ` +
        charText(fromTimer.map((p) => p.code));
    }

    for (const line of lines) {
      const e = parse(line);
      if (!e) continue;
      if (e.kind === 'char') {
        posted.push({ at: e.at, code: parseInt(e.words[0], 16) });
        continue;
      }
      flushTimerOutput(e.at);
      if (e.kind === 'timer') {
        const id = parseInt(e.words[1], 16);
        if (e.words[0] === 'set' && id >>> 16 === TIMER_HOLD) armed.set(id & 0xFFFF, { at: e.at, ms: parseInt(e.words[2], 10) });
        continue;
      }
      const m = e.kind === 'hook' ? /^([du]):0x([0-9A-F]+)$/i.exec(e.words[0]) : null;
      // What the service injects comes back through the hook: its own output, not a key of the user's.
      if (!m || e.words.includes('injected')) continue;
      const vk = parseInt(m[2], 16), down = m[1] === 'd', verdict = e.words[1];
      const gave = posted.map((p) => p.code);
      posted = [];
      if (!down) {
        lastUp.set(vk, e.at);
        const timer = armed.get(vk);
        if (last?.vk === vk && timer && e.at - timer.at < timer.ms && sentence?.startsWith(name(vk) + ' ')) {
          sentence = `${name(vk)} released after ${e.at - last.at} ms, before the ${timer.ms} ms hold time \u2192 ` +
            `${own(vk)}; pressed again within ${dc} ms it gives its ${dcAction}`;
        }
        continue;
      }
      if (last?.vk === vk && last.at === e.at) continue; // the same press seen again (auto-repeat)
      const since = last?.vk === vk && lastUp.has(vk) ? e.at - lastUp.get(vk) : null;
      last = { vk, at: e.at };
      if (gave.length > 0) {
        sentence = `second ${name(vk)} ${since ?? '?'} ms after the first, within ${dc} ms \u2192 ${dcAction} ${charText(gave)}`;
      } else if (armed.get(vk)?.at === e.at) {
        const opening = since !== null && since > dc ? `second ${name(vk)} ${since} ms after the first, later than ${dc} ms, so a new press: ` : '';
        sentence = `${opening}${name(vk)} ${verdict === 'swallow' ? 'held back' : 'typed ' + own(vk)}; ` +
          `held ${armed.get(vk).ms} ms it gives its ${holdAction}`;
      } else if (verdict === 'swallow') {
        sentence = `${name(vk)} taken by the service`;
      } else {
        sentence = `${name(vk)} passed as it is: the service times nothing for it`;
      }
    }
    flushTimerOutput();
    return sentence;
  }

  function show(message, device) {
    const sentence = explain(message.lines.slice(-LINES_WALKED), device?.settings);
    node.hidden = !sentence;
    node.textContent = sentence ? 'Why: ' + sentence + '.' : '';
  }

  return { show, explain };
})();
