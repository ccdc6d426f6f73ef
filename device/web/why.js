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
  // How long a hook call may take on the real clock: what it posts and the timer it sets are stamped up to
  // this much before its own line.
  const HOOK_CALL_MS = 20;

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
  // The service posts what a key-down gives inside the hook call, so those characters come right before
  // the hook's own line (a millisecond or two earlier on the emulator's real clock). What a timer gives
  // comes by itself: a hold's result right after the line that kills its timer, a cycle's steps alone.
  function explain(lines, settings) {
    const dc = settings?.doubleClickTimeout, holdMs = settings?.holdTimeout;
    const dcAction = ACTIONS[settings?.doubleClickAction] || 'double-click result';
    const holdAction = ACTIONS[settings?.holdAction] || 'hold result';
    let posted = [];          // [{at, code}]: the characters since the last other line
    let afterKill = false;    // they follow the kill of a hold timer
    const armed = new Map();  // vk -> {at, ms} of its running hold timer
    const lastUp = new Map(); // vk -> time of its last release
    let last = null;          // {vk, at} of the latest key-down
    let sentence = null;

    function timerOutput() {
      if (!posted.length || !last) return;
      const at = posted[posted.length - 1].at;
      sentence = `${name(last.vk)} held ${at - last.at} ms, past the ${holdMs} ms hold time \u2192 ${holdAction} ` +
        charText(posted.map((p) => p.code));
    }

    for (const line of lines) {
      const e = parse(line);
      if (!e) continue;
      if (e.kind === 'char') {
        posted.push({ at: e.at, code: parseInt(e.words[0], 16) });
        continue;
      }
      const m = e.kind === 'hook' ? /^([du]):0x([0-9A-F]+)$/i.exec(e.words[0]) : null;
      // What the service injects comes back through the hook: its own output, not a key of the user's.
      const userDown = m && m[1] === 'd' && !e.words.includes('injected');
      let gave = [];
      if (userDown && !afterKill && posted.length && e.at - posted[0].at <= HOOK_CALL_MS) gave = posted.map((p) => p.code);
      else timerOutput();
      posted = [];
      afterKill = false;

      if (e.kind === 'timer') {
        const id = parseInt(e.words[1], 16);
        if (id >>> 16 !== TIMER_HOLD) continue;
        if (e.words[0] === 'set') armed.set(id & 0xFFFF, { at: e.at, ms: parseInt(e.words[2], 10) });
        if (e.words[0] === 'kill') afterKill = true;
        continue;
      }
      if (!m || e.words.includes('injected')) continue;
      const vk = parseInt(m[2], 16), verdict = e.words[1];
      if (!userDown) {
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
      } else if (armed.get(vk) && e.at - armed.get(vk).at <= HOOK_CALL_MS) {
        const opening = since !== null && since > dc ? `second ${name(vk)} ${since} ms after the first, later than ${dc} ms, so a new press: ` : '';
        sentence = `${opening}${name(vk)} ${verdict === 'swallow' ? 'held back' : 'typed ' + own(vk)}; ` +
          `held ${armed.get(vk).ms} ms it gives its ${holdAction}`;
      } else if (verdict === 'swallow') {
        sentence = `${name(vk)} taken by the service`;
      } else {
        sentence = `${name(vk)} passed as it is: the service times nothing for it`;
      }
    }
    timerOutput();
    return sentence;
  }

  function show(message, device) {
    const sentence = explain(message.lines.slice(-LINES_WALKED), device?.settings);
    node.hidden = !sentence;
    node.textContent = sentence ? 'Why: ' + sentence + '.' : '';
  }

  return { show, explain };
})();
