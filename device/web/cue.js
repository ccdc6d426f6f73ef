'use strict';
// The key the service holds undecided, shown on that key of the phone's keypad and beside the caret: what
// a second press now gives, what holding gives, and a bar that runs down to the end of the wait. All of it
// comes from the "pending" message, which the server reads from the service itself; the bar runs on the
// device's clock as the server last reported it (the message's "now", carried on from when it arrived),
// and the cue goes only when the server says the service has decided, never when the bar is empty.
const Cue = (() => {
  const keypad = document.getElementById('keypad');
  const screenNode = document.getElementById('screen');
  const bubble = document.createElement('div');
  bubble.className = 'cue-bubble';
  bubble.hidden = true;
  bubble.setAttribute('role', 'status');
  screenNode.parentElement.appendChild(bubble);

  let pending = null; // the message's key, or null
  let clock = null;   // {device: the device's ms at the message, page: performance.now() when it came}
  let frame = 0;

  function deviceNow() {
    return clock ? clock.device + (performance.now() - clock.page) : 0;
  }

  function codeText(code) {
    if (!code) return '';
    return code.type === 'char' ? String.fromCharCode(code.code) : DeviceKeys.label(code.code);
  }
  // The two things the cue offers, as short labels: [what, gives].
  function offers(key) {
    const list = [];
    if (key.wait === 'doubleClick' && key.secondPress) list.push(['again', codeText(key.secondPress.code)]);
    if (key.hold) {
      if (key.hold.action === 'cycle') {
        // The engine steps through the string's UTF-16 units, as a JavaScript string indexes them.
        const string = key.hold.string;
        list.push([key.wait === 'cycle' ? 'next' : 'hold', key.hold.next < string.length ? string[key.hold.next] : 'end']);
      } else {
        list.push(['hold', codeText(key.hold.code)]);
      }
    }
    if (key.wait === 'hold' && key.secondPress) list.push(['twice', codeText(key.secondPress.code)]);
    return list;
  }
  function waitWords(key) {
    return { doubleClick: 'second press?', hold: 'holding\u2026', cycle: 'cycling' }[key.wait];
  }

  function keysOf(vk) {
    return [...keypad.querySelectorAll(`.key[data-vk="${vk}"]`)];
  }

  function clear() {
    for (const node of keypad.querySelectorAll('.key.cue')) {
      node.classList.remove('cue');
      node.querySelector('.cue-bar')?.remove();
    }
    bubble.hidden = true;
    cancelAnimationFrame(frame);
    frame = 0;
  }

  function build(key) {
    for (const node of keysOf(key.vk)) {
      node.classList.add('cue');
      node.dataset.cueWait = key.wait;
      const bar = document.createElement('span');
      bar.className = 'cue-bar';
      node.appendChild(bar);
    }
    bubble.replaceChildren();
    bubble.dataset.wait = key.wait;
    const head = document.createElement('div');
    head.className = 'cue-head';
    head.textContent = `${DeviceKeys.label(key.vk)} ${waitWords(key)}`;
    bubble.appendChild(head);
    for (const [what, gives] of offers(key)) {
      const line = document.createElement('div');
      line.className = 'cue-offer';
      line.dataset.offer = what;
      line.append(what + ' \u2192 ');
      const b = document.createElement('b');
      b.textContent = gives;
      line.appendChild(b);
      bubble.appendChild(line);
    }
    const bar = document.createElement('div');
    bar.className = 'cue-bar';
    const left = document.createElement('span');
    left.className = 'cue-left';
    bubble.append(bar, left);
    bubble.hidden = false;
    place();
  }

  // Beside the caret of the edit in front, or at the top of the screen when no edit has one.
  function place() {
    if (bubble.hidden) return;
    const caret = screenNode.querySelector('.caret');
    let left = 4, top = 26; // below the title bar
    if (caret) {
      left = 0;
      top = 0;
      for (let node = caret; node && node !== screenNode; node = node.offsetParent) {
        left += node.offsetLeft;
        top += node.offsetTop;
      }
      left += 3;
      top += caret.offsetHeight + 2;
    }
    const width = bubble.offsetWidth, height = bubble.offsetHeight;
    if (top + height > screenNode.offsetHeight - 28) top = Math.max(24, top - height - (caret?.offsetHeight || 0) - 4);
    bubble.style.left = Math.max(2, Math.min(left, screenNode.offsetWidth - width - 2)) + 'px';
    bubble.style.top = top + 'px';
  }

  function tick() {
    if (!pending) return;
    const span = Math.max(1, pending.due - pending.since);
    const left = Math.max(0, pending.due - deviceNow());
    const fraction = Math.min(1, left / span);
    for (const bar of document.querySelectorAll('.cue-bar')) bar.style.setProperty('--left', fraction);
    const leftText = bubble.querySelector('.cue-left');
    if (leftText) leftText.textContent = `${Math.ceil(left)} ms`;
    frame = requestAnimationFrame(tick);
  }

  function show(message, receivedAt) {
    clock = { device: message.now, page: receivedAt ?? performance.now() };
    window.tapvanePending = message;
    clear();
    pending = message.key;
    if (!pending) return;
    build(pending);
    tick();
  }

  // The connection is gone: the end of the wait will not be heard.
  function forget() {
    clear();
    pending = null;
  }

  window.addEventListener('tapvane-screen', place);
  return { show, forget, deviceNow };
})();
