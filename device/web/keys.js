'use strict';
// The device's keys: which PC key (KeyboardEvent.code) sends which device key code, the phone's keypad as
// it is laid out on the skin, and the names of the codes as the sim's scripts and the labels write them.
const DeviceKeys = (() => {
  const fromPc = new Map();
  for (let c = 0; c < 26; ++c) fromPc.set('Key' + String.fromCharCode(65 + c), 0x41 + c);
  for (let d = 0; d < 10; ++d) fromPc.set('Digit' + d, 0x30 + d);
  const named = [
    ['Backspace', 0x08], ['Enter', 0x0D], ['NumpadEnter', 0x0D], ['ShiftLeft', 0x10], ['ShiftRight', 0x10],
    ['ControlLeft', 0x11], ['ControlRight', 0x11], ['AltLeft', 0x12], ['AltRight', 0x12],
    ['CapsLock', 0x14], ['Escape', 0x1B], ['Space', 0x20],
    ['ArrowLeft', 0x25], ['ArrowUp', 0x26], ['ArrowRight', 0x27], ['ArrowDown', 0x28], ['Delete', 0x2E],
    ['Insert', 0x2F], ['Home', 0x5B], ['F1', 0x70], ['F2', 0x71], ['F3', 0x72], ['F4', 0x73],
    ['Semicolon', 0xBA], ['Equal', 0xBB], ['Comma', 0xBC], ['Minus', 0xBD], ['Period', 0xBE],
    ['Slash', 0xBF], ['Backquote', 0xC0], ['BracketLeft', 0xDB], ['Backslash', 0xDC],
    ['BracketRight', 0xDD], ['Quote', 0xDE],
  ];
  for (const [code, vk] of named) fromPc.set(code, vk);

  // The US characters of the punctuation keys, unshifted and shifted.
  const punctuation = {
    0xBA: ';:', 0xBB: '=+', 0xBC: ',<', 0xBD: '-_', 0xBE: '.>', 0xBF: '/?', 0xC0: '`~',
    0xDB: '[{', 0xDC: '\\|', 0xDD: ']}', 0xDE: '\'"',
  };
  // Names of the other keys, as `tapvane sim` reads them.
  const names = {
    0x08: 'Backspace', 0x0D: 'Enter', 0x10: 'Shift', 0x11: 'Control', 0x12: 'Alt', 0x14: 'CapsLock',
    0x1B: 'Back', 0x20: 'Space', 0x25: 'Left', 0x26: 'Up', 0x27: 'Right', 0x28: 'Down', 0x2E: 'Delete',
    0x2F: 'Help', 0x5B: 'Home', 0x70: 'Softkey1', 0x71: 'Softkey2', 0x72: 'Talk', 0x73: 'End',
  };

  function hex(vk) {
    return '0x' + vk.toString(16).toUpperCase().padStart(2, '0');
  }
  // The character a key types by itself on the US layout, if it types one.
  function character(vk, shifted = false) {
    if (vk >= 0x41 && vk <= 0x5A) return String.fromCharCode(shifted ? vk : vk + 32);
    if (vk >= 0x30 && vk <= 0x39 && !shifted) return String.fromCharCode(vk);
    if (punctuation[vk]) return punctuation[vk][shifted ? 1 : 0];
    return undefined;
  }
  // A short label of a key code: its character, else its name, else its hex code.
  function label(vk) {
    if (vk >= 0x41 && vk <= 0x5A) return String.fromCharCode(vk);
    return character(vk) ?? names[vk] ?? hex(vk);
  }

  // The phone's keypad: the navigation keys (the D-pad's among them) above a thumb keyboard. A navigation
  // key is [vk, caption, class, PC key, name]; a keyboard key [vk, caption, width in key units].
  const navigation = [
    [0x70, '', 'soft left', 'F1', 'Left softkey'], [0x5B, 'Home', 'home', 'Home', 'Home'],
    [0x71, '', 'soft right', 'F2', 'Right softkey'], [0x72, 'Talk', 'talk', 'F3', 'Talk'],
    [0x73, 'End', 'end', 'F4', 'End'], [0x1B, 'Back', 'back', 'Esc', 'Back'], [0x2F, 'Help', 'help-key', 'Insert', 'Help'],
    [0x26, '\u25B2', 'dpad up', '\u2191', 'Up'], [0x25, '\u25C0', 'dpad left', '\u2190', 'Left'],
    [0x0D, '\u25CF', 'dpad action', 'Enter', 'Action'], [0x27, '\u25B6', 'dpad right', '\u2192', 'Right'],
    [0x28, '\u25BC', 'dpad down', '\u2193', 'Down'],
  ].map(([vk, caption, cls, pc, name]) => ({ vk, caption, cls, pc, name }));
  const letters = (row) => [...row].map((c) => [c.charCodeAt(0), c, 1]);
  const keyboard = [
    letters('QWERTYUIOP'),
    [...letters('ASDFGHJKL'), [0x08, '\u232B', 1]],
    [[0x10, '\u21E7', 1], ...letters('ZXCVBNM'), [0xBE, '.', 1], [0x0D, '\u21B5', 1]],
    [[0x14, 'Caps', 1.5], [0x12, 'Alt', 1], [0x11, 'Ctrl', 1], [0x20, 'Space', 3.5], [0xBC, ',', 1],
     [0xBF, '/', 1], [0x2E, 'Del', 1]],
  ];

  // Which PC keys reach the device as which keys, with the codes that a key-code capture lists for them.
  const legend = [
    ['F1', 'Left softkey', '0x70'], ['F2', 'Right softkey', '0x71'], ['Home', 'Home', '0x5B'],
    ['Esc', 'Back', '0x1B'], ['F3', 'Talk', '0x72'], ['F4', 'End', '0x73'], ['Insert', 'Help', '0x2F'],
    ['\u2190 \u2191 \u2192 \u2193', 'D-pad', '0x25 0x26 0x27 0x28'], ['Enter', 'Action', '0xD'],
    ['A\u2013Z', 'the letter keys', '0x41\u20130x5A'], ['0\u20139', 'the digit keys', '0x30\u20130x39'],
    ['; = , - . / ` [ \\ ] \'', 'the punctuation keys', '0xBA\u20130xC0, 0xDB\u20130xDE'],
    ['Shift, Ctrl, Alt', 'the same', '0x10 0x11 0x12'], ['Caps Lock', 'the same', '0x14'],
    ['Backspace, Delete', 'the same', '0x8 0x2E'],
    ['Space', 'the same; in a list with check boxes (the programs picker, the exception list) it ticks or unticks the row, which Action does not', '0x20'],
  ];

  return {
    vkForCode: (code) => fromPc.get(code),
    character, label, hex, navigation, keyboard,
    fillLegend(table) {
      for (const [pc, device, codes] of legend) {
        const row = table.insertRow();
        row.insertCell().textContent = pc;
        row.insertCell().textContent = device;
        row.insertCell().textContent = codes;
      }
    },
  };
})();
