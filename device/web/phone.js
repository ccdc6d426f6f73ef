'use strict';
// The phone on the page: its keypad (the navigation keys, the D-pad and a thumb keyboard), each key
// labelled in small with what the device's current layout gives for it, each key shown pressed while the
// mouse or the PC keyboard holds it; and the whole phone scaled to fit the window.
const Phone = (() => {
  const keypad = document.getElementById('keypad');
  const phone = document.getElementById('phone');
  const slot = document.getElementById('phone-slot');
  const buttons = new Map(); // vk -> the keys on the skin that send it

  function el(tag, className, parent) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (parent) parent.appendChild(node);
    return node;
  }

  function addKey(parent, vk, caption, className, tooltip) {
    const key = el('button', 'key ' + className, parent);
    key.type = 'button';
    key.dataset.vk = vk;
    key.title = tooltip;
    el('span', 'cap', key).textContent = caption;
    for (const part of ['shift', 'option', 'cycle', 'fake']) el('span', 'legend ' + part, key);
    if (!buttons.has(vk)) buttons.set(vk, []);
    buttons.get(vk).push(key);
    return key;
  }

  function build() {
    const nav = el('div', 'nav', keypad);
    const dpad = el('div', 'dpad', nav);
    for (const k of DeviceKeys.navigation) {
      const [group, cls] = k.cls.startsWith('dpad ') ? [dpad, k.cls.slice(5)] : [nav, k.cls];
      addKey(group, k.vk, k.caption, 'navkey ' + cls, `${k.name} (${k.pc})`);
    }
    const board = el('div', 'board', keypad);
    for (const keys of DeviceKeys.keyboard) {
      const line = el('div', 'board-row', board);
      for (const [vk, caption, width] of keys) {
        const key = addKey(line, vk, caption, 'typekey', caption);
        key.style.flexGrow = width;
      }
    }
  }

  // --- what the layout gives each key ---------------------------------------------------------------

  let layout = null; // the "device" message's layout
  let modes = null;

  function codeText(code) {
    if (!code) return '';
    return code.type === 'char' ? String.fromCharCode(code.code) : DeviceKeys.label(code.code);
  }
  function describe(vk, entry) {
    const parts = [];
    if (entry.shift) parts.push('shift code ' + codeText(entry.shift));
    if (entry.option) parts.push('option ' + codeText(entry.option));
    if (entry.string) parts.push('cycle ' + entry.string);
    if (entry.fake !== null && entry.fake !== undefined) parts.push('sent as ' + DeviceKeys.label(entry.fake));
    return parts.join(', ');
  }

  // A cycle string under its key, narrowed where it is wider than the key.
  function setCycle(node, value) {
    const fit = node.firstChild || el('span', 'fit', node);
    node.parentElement.classList.toggle('has-cycle', value !== '');
    if (fit.textContent === value) return;
    fit.textContent = value;
    fit.style.transform = '';
    const room = node.clientWidth, need = fit.offsetWidth;
    if (need > room && room > 0) fit.style.transform = `scaleX(${room / need})`;
  }

  // The labels follow the key set the service uses now: the shifted set while Shift is held, and for
  // letters while Caps Lock is on.
  function label() {
    const entries = new Map();
    for (const entry of layout?.keys || []) entries.set(entry.vk * 2 + entry.set, entry);
    for (const [vk, keys] of buttons) {
      const letter = vk >= 0x41 && vk <= 0x5A;
      const shifted = modes && (modes.shift || (modes.capsLock && letter));
      const entry = entries.get(vk * 2 + (shifted ? 1 : 0)) || entries.get(vk * 2);
      const fake = entries.get(vk * 2)?.fake;
      for (const key of keys) {
        const [shift, option, cycle, fakeNode] = [...key.querySelectorAll('.legend')];
        // The capital is the caption itself unless the layout gives another one.
        const capital = entry?.shift && codeText(entry.shift);
        shift.textContent = capital && capital !== DeviceKeys.label(vk) ? capital : '';
        option.textContent = codeText(entry?.option);
        setCycle(cycle, entry?.string ? (entry.string.length > 6 ? entry.string.slice(0, 5) + '\u2026' : entry.string) : '');
        fakeNode.textContent = fake !== null && fake !== undefined ? '\u2192' + DeviceKeys.label(fake) : '';
        const tooltip = key.title.split(' \u2014 ')[0];
        key.title = entry ? `${tooltip} \u2014 ${describe(vk, { ...entry, fake })}` : tooltip;
        key.classList.toggle('configured', Boolean(entry));
      }
    }
  }

  // --- pressed keys ---------------------------------------------------------------------------------

  function showPressed(vk, down) {
    for (const key of buttons.get(vk) || []) key.classList.toggle('held', down);
  }

  // --- scale ----------------------------------------------------------------------------------------

  // The largest scale at which the whole phone fits the window beside the panel (or above it, in a
  // narrow window); text stays sharp since the screen is drawn, not a picture.
  function fit() {
    phone.style.transform = 'none';
    const width = phone.offsetWidth, height = phone.offsetHeight;
    const margin = 16, side = window.innerWidth >= 900 ? 380 : 0;
    const practice = document.getElementById('practice'); // the practice text above, while shown
    const above = practice && !practice.hidden ? practice.offsetHeight + 8 : 0;
    const scale = Math.max(0.5, Math.min((window.innerWidth - side - 3 * margin) / width,
                                         (window.innerHeight - 2 * margin - above) / height, 3));
    phone.style.transform = `scale(${scale})`;
    slot.style.width = width * scale + 'px';
    slot.style.height = height * scale + 'px';
    document.documentElement.style.setProperty('--phone-scale', scale);
  }

  function onPress(handler) {
    for (const [vk, keys] of buttons) {
      for (const key of keys) {
        key.addEventListener('mousedown', (event) => {
          if (event.button !== 0) return;
          event.preventDefault();
          handler(vk, true);
        });
        key.addEventListener('mouseup', () => handler(vk, false));
        key.addEventListener('mouseleave', () => handler(vk, false));
      }
    }
  }

  build();
  window.addEventListener('resize', fit);
  fit();

  return {
    onPress,
    showPressed,
    softkeys: () => [...keypad.querySelectorAll('.soft .cap')],
    setLayout(next) { layout = next; label(); },
    // With the service not acting on the program in front, what the layout gives the keys is shown dimmed.
    setModes(next, serviceActs) {
      modes = next;
      keypad.classList.toggle('service-idle', !serviceActs);
      for (const key of buttons.get(0x14) || []) key.classList.toggle('locked', next.capsLock);
      label();
    },
  };
})();
