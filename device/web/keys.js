'use strict';
// The PC keyboard as the device's keyboard: each physical key (KeyboardEvent.code) and the device key
// code it sends. The legend beside the phone is drawn from the same table.
const DeviceKeys = (() => {
  const map = new Map();
  for (let c = 0; c < 26; ++c) map.set('Key' + String.fromCharCode(65 + c), 0x41 + c);
  for (let d = 0; d < 10; ++d) map.set('Digit' + d, 0x30 + d);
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
  for (const [code, vk] of named) map.set(code, vk);

  const legend = [
    ['F1', 'Left softkey'], ['F2', 'Right softkey'], ['Home', 'Home'], ['Esc', 'Back'],
    ['F3', 'Talk'], ['F4', 'End'], ['Arrows', 'D-pad'], ['Enter', 'Action'], ['Insert', 'Help'],
    ['A–Z, 0–9, punctuation', 'the phone\u2019s keys'], ['Shift, Ctrl, Alt, Caps Lock', 'the same'],
    ['Backspace, Delete, Space', 'the same'],
  ];

  return {
    vkForCode: (code) => map.get(code),
    fillLegend(table) {
      for (const [pc, device] of legend) {
        const row = table.insertRow();
        row.insertCell().textContent = pc;
        row.insertCell().textContent = device;
      }
    },
  };
})();
