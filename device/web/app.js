'use strict';
// The page's connection to the device: screens arrive over the WebSocket as they change; key presses
// and releases go out as they happen, from the PC keyboard and from the phone's keys under the mouse.
(() => {
  const screenNode = document.getElementById('screen');
  const statusNode = document.getElementById('status');
  const softkeyButtons = [...document.querySelectorAll('#keypad .soft')];
  DeviceKeys.fillLegend(document.getElementById('legend'));

  let socket = null;
  let stopped = false;
  let retryDelay = 250;
  const held = new Set(); // device keys this page holds down

  function setStatus(textValue, state) {
    statusNode.textContent = textValue;
    statusNode.dataset.state = state;
  }

  function send(vk, down) {
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    socket.send(JSON.stringify({ type: 'key', vk, down }));
  }
  function press(vk) {
    held.add(vk);
    send(vk, true);
  }
  function release(vk) {
    if (!held.delete(vk)) return;
    send(vk, false);
  }
  function releaseAll() {
    for (const vk of [...held]) release(vk);
  }

  function onMessage(event) {
    let message;
    try {
      message = JSON.parse(event.data);
    } catch {
      return;
    }
    if (message.type === 'screen') {
      const labels = Screen.render(screenNode, message.screen);
      // The phone's softkey buttons carry the labels the screen shows above them.
      softkeyButtons.forEach((button, i) => (button.textContent = labels[i] || '\u25AC'));
      // The latest state, for the browser tests and the latency benchmark.
      window.tapvaneScreen = message.screen;
      window.tapvaneFocusedEdit = () => Screen.focusedEdit(window.tapvaneScreen);
      window.dispatchEvent(new CustomEvent('tapvane-screen', { detail: message.screen }));
    } else if (message.type === 'status') {
      stopped = message.state === 'stopped';
      if (stopped) setStatus('Device stopped: ' + (message.error || 'it ended'), 'stopped');
      else setStatus('Connected to the device', 'connected');
    } else if (message.type === 'error') {
      setStatus('Device refused input: ' + message.message, 'error');
    }
  }

  function connect() {
    setStatus('Connecting…', 'connecting');
    socket = new WebSocket(`ws://${location.host}/ws`);
    socket.addEventListener('open', () => {
      retryDelay = 250;
      if (!stopped) setStatus('Connected to the device', 'connected');
    });
    socket.addEventListener('message', onMessage);
    socket.addEventListener('close', () => {
      // The server releases what this connection held; the page forgets it too.
      held.clear();
      socket = null;
      if (!stopped) setStatus('Disconnected from the device; reconnecting…', 'disconnected');
      setTimeout(connect, retryDelay);
      retryDelay = Math.min(retryDelay * 2, 4000);
    });
  }

  window.addEventListener('keydown', (event) => {
    const vk = DeviceKeys.vkForCode(event.code);
    if (vk === undefined) return;
    event.preventDefault();
    // The browser's auto-repeat reaches the device as repeated key-downs, as a held key does on a phone.
    held.add(vk);
    send(vk, true);
  });
  window.addEventListener('keyup', (event) => {
    const vk = DeviceKeys.vkForCode(event.code);
    if (vk === undefined) return;
    event.preventDefault();
    release(vk);
  });
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) releaseAll();
  });

  for (const button of document.querySelectorAll('#keypad [data-vk]')) {
    const vk = Number(button.dataset.vk);
    button.addEventListener('mousedown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      press(vk);
    });
    button.addEventListener('mouseup', () => release(vk));
    button.addEventListener('mouseleave', () => release(vk));
  }

  connect();
})();
