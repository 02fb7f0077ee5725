/*
 * Wraps the editing script of the design view and the preview as one raw string and hands it out
 * as text. The script sets itself up once per page and does nothing when loaded again. It keeps
 * its handles in a layer outside the body, so they never end up in the saved page. It reports the
 * caret's state to the bridge as JSON, at most once per burst of events. It offers operations
 * under window.__qedit that the C++ side calls by name with their arguments: exec, insertHtml,
 * table, write, page, setPage, selectors, sound, refreshImages, find, link and rewriteLocal.
 */
#include "editor/ui/DesignScript.h"

namespace {

// The script's mouse and key handlers listen in the capture phase. A handle drag or an object
// click is therefore handled before the page sees it. A drag sets only the inline width and
// height; on mouseup these are removed, and the width and height attributes are written only if
// the size moved. Dragging the corner handle with Shift keeps the proportion: a 200x100 picture
// dragged to width 300 gets height 150. The reported path holds at most 16 ancestor tags. Form
// fields also report their properties, with negative numbers such as an unset maxLength of -1
// reported as 0.
const char* const Script = R"JS(
(function () {
  if (window.__qedit) return;
  var E = window.__qedit = { sel: null, ui: null, drag: null, pending: false };
  var OBJECTS = { IMG: 1, TABLE: 1, INPUT: 1, TEXTAREA: 1, SELECT: 1, HR: 1 };
  var FORMS = { INPUT: 1, TEXTAREA: 1, SELECT: 1 };
  function bridge() { var q = window.__quillet; return q && q.bridge; }
  function editable() { return document.designMode === 'on'; }

  // ---- the handles: a layer of our own outside the body, never saved
  function layer() {
    if (!E.ui) {
      E.ui = document.createElement('quillet-ui');
      E.ui.setAttribute('contenteditable', 'false');
      E.ui.style.cssText = 'position:absolute;left:0;top:0;width:0;height:0;z-index:2147483647;';
    }
    if (!E.ui.parentNode && document.documentElement) document.documentElement.appendChild(E.ui);
    return E.ui;
  }
  E.detachUi = function () { if (E.ui && E.ui.parentNode) E.ui.parentNode.removeChild(E.ui); };
  E.attachUi = function () { if (E.sel) E.draw(); };
  E.draw = function () {
    var ui = layer();
    while (ui.firstChild) ui.removeChild(ui.firstChild);
    var el = E.sel;
    if (!el || !document.body || !document.body.contains(el)) { E.sel = null; E.detachUi(); return; }
    var r = el.getBoundingClientRect(), sx = window.scrollX, sy = window.scrollY;
    var frame = document.createElement('div');
    frame.style.cssText = 'position:absolute;pointer-events:none;outline:1px solid #3060c0;';
    frame.style.left = (r.left + sx) + 'px'; frame.style.top = (r.top + sy) + 'px';
    frame.style.width = r.width + 'px'; frame.style.height = r.height + 'px';
    ui.appendChild(frame);
    if (el.tagName !== 'IMG') return;
    [['e', r.right, r.top + r.height / 2, 'ew-resize'], ['s', r.left + r.width / 2, r.bottom, 'ns-resize'],
     ['se', r.right, r.bottom, 'nwse-resize']].forEach(function (h) {
      var d = document.createElement('div');
      d.setAttribute('data-handle', h[0]);
      d.style.cssText = 'position:absolute;width:7px;height:7px;background:#fff;border:1px solid #3060c0;box-sizing:border-box;';
      d.style.left = (h[1] + sx - 4) + 'px'; d.style.top = (h[2] + sy - 4) + 'px';
      d.style.cursor = h[3];
      ui.appendChild(d);
    });
  };
  E.select = function (el) {
    E.sel = el;
    if (el) {
      var s = window.getSelection(), r = document.createRange();
      try { r.selectNode(el); s.removeAllRanges(); s.addRange(r); } catch (e) {}
    }
    E.draw();
    E.report();
  };

  document.addEventListener('mousedown', function (e) {
    var t = e.target;
    if (t && t.getAttribute && t.getAttribute('data-handle') && E.sel) {
      e.preventDefault(); e.stopPropagation();
      E.drag = { kind: t.getAttribute('data-handle'), x: e.clientX, y: e.clientY,
                 w: E.sel.offsetWidth || E.sel.width, h: E.sel.offsetHeight || E.sel.height, moved: false };
      return;
    }
    if (!editable()) return;
    if (t && t.tagName && OBJECTS[t.tagName]) {
      E.select(t);
      if (t.tagName === 'IMG' || t.tagName === 'HR' || t.tagName === 'TABLE') e.preventDefault();
      return;
    }
    if (E.sel) { E.sel = null; E.draw(); }
  }, true);
  document.addEventListener('mousemove', function (e) {
    var d = E.drag;
    if (!d || !E.sel) return;
    var w = d.w, h = d.h;
    if (d.kind.indexOf('e') >= 0) w = Math.max(1, Math.round(d.w + e.clientX - d.x));
    if (d.kind.indexOf('s') >= 0) h = Math.max(1, Math.round(d.h + e.clientY - d.y));
    if (d.kind === 'se' && e.shiftKey) h = Math.max(1, Math.round(w * d.h / d.w));
    if (w !== d.w || h !== d.h) d.moved = true;
    E.sel.style.width = w + 'px'; E.sel.style.height = h + 'px';
    E.draw();
  }, true);
  document.addEventListener('mouseup', function (e) {
    var d = E.drag;
    if (!d) return;
    E.drag = null;
    if (!E.sel) return;
    var el = E.sel;
    var w = el.offsetWidth, h = el.offsetHeight;
    el.style.removeProperty('width'); el.style.removeProperty('height');
    if (!el.getAttribute('style')) el.removeAttribute('style');
    if (d.moved) {
      // Only a real resize writes the picture's size into the message.
      el.setAttribute('width', String(w)); el.setAttribute('height', String(h));
      var b = bridge(); if (b) b.changed();
    }
    E.draw();
    E.report();
  }, true);
  window.addEventListener('scroll', function () { if (E.sel) E.draw(); }, true);
  window.addEventListener('resize', function () { if (E.sel) E.draw(); }, true);
  document.addEventListener('keydown', function (e) {
    if (!E.sel || !editable()) return;
    if (e.key === 'Delete' || e.key === 'Backspace') {
      e.preventDefault();
      var el = E.sel; E.sel = null; E.draw();
      if (el.parentNode) el.parentNode.removeChild(el);
      var b = bridge(); if (b) b.changed();
      E.report();
    } else if (e.key.length === 1 || e.key === 'Enter') {
      E.sel = null; E.draw();
    }
  }, true);

  // ---- the element at the caret or selection
  function elementOf(node) {
    while (node && node.nodeType !== 1) node = node.parentNode;
    return node;
  }
  E.target = function () {
    if (E.sel && document.body && document.body.contains(E.sel)) return { type: 'Control', el: E.sel };
    var s = window.getSelection();
    if (!s || s.rangeCount === 0) return { type: 'None', el: null };
    var r = s.getRangeAt(0);
    if (r.collapsed) return { type: 'None', el: elementOf(r.startContainer) };
    return { type: 'Text', el: elementOf(r.commonAncestorContainer) };
  };
  function props(el) {
    var p = {};
    ['name', 'value', 'size', 'maxLength', 'src', 'disabled', 'checked', 'cols', 'rows'].forEach(function (k) {
      if (k in el) { var v = el[k]; if (typeof v === 'number' && v < 0) v = 0; p[k] = v; }
    });
    p.align = el.getAttribute('align') || '';
    return p;
  }
  function q(name) { try { return document.queryCommandState(name); } catch (e) { return false; } }
  function en(name) { try { return document.queryCommandEnabled(name); } catch (e) { return false; } }
  function val(name) { try { return String(document.queryCommandValue(name) || ''); } catch (e) { return ''; } }
  E.state = function () {
    var t = E.target(), el = t.el, st = { type: t.type, tag: '', path: [], attrs: {}, props: {} };
    if (el) {
      st.tag = el.tagName;
      for (var n = el, i = 0; n && n.nodeType === 1 && i < 16; n = n.parentNode, i++) st.path.push(n.tagName);
      st.id = el.id || ''; st.className = typeof el.className === 'string' ? el.className : '';
      st.title = el.title || '';
      for (var a = 0; a < el.attributes.length; a++) st.attrs[el.attributes[a].name.toLowerCase()] = el.attributes[a].value;
      if (FORMS[el.tagName]) st.props = props(el);
    }
    st.cmd = { bold: q('bold'), italic: q('italic'), underline: q('underline'), justifyLeft: q('justifyLeft'),
               justifyCenter: q('justifyCenter'), justifyRight: q('justifyRight') };
    st.enabled = { cut: en('cut'), copy: en('copy'), paste: en('paste'), undo: en('undo'), redo: en('redo'),
                   selectAll: en('selectAll') };
    st.fontName = val('fontName').replace(/^["']|["']$/g, '');
    st.fontSize = val('fontSize');
    st.foreColor = val('foreColor');
    return st;
  };
  // Timers never run on these pages (their scripts are off): the report
  // goes out as a microtask, once per burst of events.
  E.report = function () {
    if (E.pending) return;
    E.pending = true;
    Promise.resolve().then(function () {
      E.pending = false;
      var b = bridge(); if (b && b.state) b.state(JSON.stringify(E.state()));
    });
  };
  ['mouseup', 'keyup', 'click', 'selectionchange', 'input'].forEach(function (k) {
    document.addEventListener(k, function () { E.report(); }, true);
  });

  // ---- operations
  function caretAtEnd() {
    var s = window.getSelection();
    if (!s || s.rangeCount === 0 || !document.body.contains(s.anchorNode)) {
      var r = document.createRange(); r.selectNodeContents(document.body); r.collapse(false);
      s.removeAllRanges(); s.addRange(r);
    }
  }
  E.exec = function (cmd, value) {
    if (E.sel && cmd !== 'selectAll') caretAtEnd();
    var ok = document.execCommand(cmd, false, value === undefined ? null : value);
    E.report();
    return ok;
  };
  E.insertHtml = function (html) {
    // A picture or table selected as an object takes no text.
    if (E.sel) return false;
    caretAtEnd();
    var ok = document.execCommand('insertHTML', false, html);
    E.report();
    return ok;
  };
  E.cell = function () {
    var t = E.target(), n = t.el;
    while (n && n.tagName !== 'TD' && n.tagName !== 'TH') n = n.parentNode;
    return n;
  };
  E.table = function (what) {
    var td = E.cell();
    if (!td) return false;
    var tr = td.parentNode, idx = td.cellIndex, table = tr;
    while (table && table.tagName !== 'TABLE') table = table.parentNode;
    if (!table) return false;
    var rows = table.rows;
    if (what === 'insRow') {
      var nr = tr.parentNode.insertBefore(document.createElement('tr'), tr);
      for (var i = 0; i < tr.cells.length; i++) { var c = document.createElement(tr.cells[i].tagName.toLowerCase()); c.innerHTML = '&nbsp;'; nr.appendChild(c); }
    } else if (what === 'insCol') {
      for (var r = 0; r < rows.length; r++) {
        var ref = rows[r].cells[Math.min(idx, rows[r].cells.length - 1)];
        var nc = document.createElement(ref ? ref.tagName.toLowerCase() : 'td'); nc.innerHTML = '&nbsp;';
        rows[r].insertBefore(nc, rows[r].cells[idx] || null);
      }
    } else if (what === 'delRow') {
      tr.parentNode.removeChild(tr);
      if (table.rows.length === 0) table.parentNode.removeChild(table);
    } else if (what === 'delCol') {
      for (var k = rows.length - 1; k >= 0; k--) if (rows[k].cells[idx]) rows[k].deleteCell(idx);
      var empty = true;
      for (var m = 0; m < table.rows.length; m++) if (table.rows[m].cells.length) empty = false;
      if (empty) table.parentNode.removeChild(table);
    } else return false;
    var b = bridge(); if (b) b.changed();
    E.report();
    return true;
  };
  E.write = function (w) {
    var t = E.target(), el = t.el;
    if (!el) return false;
    if (w.what === 'id') el.id = w.value;
    else if (w.what === 'class') el.className = w.value;
    else if (w.what === 'title') el.title = w.value;
    else if (w.what === 'attr') { if (w.clear) el.setAttribute(w.name, ''); el.setAttribute(w.name, w.value); }
    else if (w.what === 'prop') {
      if (w.name === 'align') el.setAttribute('align', w.value);
      else if (w.name === 'maxLength') el.maxLength = w.value;
      else el[w.name] = w.value;
      if (typeof w.value === 'boolean') { if (w.value) el.setAttribute(w.name, w.name); else el.removeAttribute(w.name); }
      else if (w.name !== 'align') el.setAttribute(w.name.toLowerCase(), String(w.value));
    }
    if (E.sel) E.draw();
    return true;
  };
  E.page = function () {
    var b = document.body, p = {};
    if (!b) return p;
    ['leftmargin', 'topmargin', 'marginwidth', 'marginheight', 'background'].forEach(function (k) {
      p[k] = b.hasAttribute(k) ? b.getAttribute(k) : null;
    });
    ['bgColor', 'fgColor', 'linkColor', 'alinkColor', 'vlinkColor'].forEach(function (k) {
      var v = document[k]; if (!v) v = getComputed(k); p[k] = v;
    });
    return p;
  };
  function getComputed(k) {
    // What the page shows when it sets no colour of its own.
    if (k === 'bgColor') return getComputedStyle(document.body).backgroundColor === 'rgba(0, 0, 0, 0)' ? '#FFFFFF' : getComputedStyle(document.body).backgroundColor;
    if (k === 'fgColor') return getComputedStyle(document.body).color;
    return k === 'linkColor' ? '#0000EE' : k === 'vlinkColor' ? '#551A8B' : '#FF0000';
  }
  E.setPage = function (changes) {
    var b = document.body;
    if (!b) return false;
    changes.forEach(function (c) {
      if (c.target === 'colour') document[c.name] = c.value; else b.setAttribute(c.name, c.value);
    });
    return true;
  };
  E.selectors = function () {
    var out = [], errors = [];
    for (var i = 0; i < document.styleSheets.length; i++) {
      try {
        var rules = document.styleSheets[i].cssRules;
        for (var k = 0; k < rules.length; k++) if (rules[k].selectorText) out.push(rules[k].selectorText);
      } catch (e) { errors.push(String(e)); }
    }
    return { selectors: out, errors: errors };
  };
  E.sound = function (src, loop) {
    var all = document.getElementsByTagName('bgsound');
    if (!all.length) return false;
    all[0].setAttribute('src', src); all[0].setAttribute('loop', loop);
    return true;
  };
  E.refreshImages = function () {
    var imgs = document.images;
    for (var i = 0; i < imgs.length; i++) {
      var s = imgs[i].getAttribute('src');
      if (s === null) continue;
      var bust = s.indexOf('?') < 0 ? s : s.split('?')[0];
      imgs[i].setAttribute('src', ''); imgs[i].src = bust + '?' + Date.now(); imgs[i].setAttribute('src', s);
    }
    return imgs.length;
  };
  E.find = function (text) {
    if (!text) return false;
    var found = window.find(text, false, false, true, false, false, false);
    E.report();
    return found;
  };
  E.link = function (href, html) {
    var s = window.getSelection();
    if (s && s.rangeCount && !s.getRangeAt(0).collapsed && !E.sel) return E.exec('createLink', href);
    return E.insertHtml(html);
  };
  E.rewriteLocal = function (folderUrl) {
    // The preview shows the message's local pictures from its work folder.
    var all = document.getElementsByTagName('*'), n = 0;
    for (var i = 0; i < all.length; i++) {
      ['src', 'background'].forEach(function (k) {
        var v = all[i].getAttribute(k);
        if (!v) return;
        var t = v.replace(/\r\n|\r|\n/g, '').replace(/^file:\/\//i, '').trim();
        if (!t || /^(https?:|data:|cid:)/i.test(t)) return;
        var name = t.split(/[\\\/]/).pop();
        if (!name || name === t && t.indexOf(':') < 0) return;
        var nm; try { nm = decodeURIComponent(name); } catch (e) { nm = name; }
        all[i].setAttribute(k, folderUrl + encodeURIComponent(nm));
        n++;
      });
    }
    return n;
  };
  if (document.readyState !== 'loading') E.report();
})();
)JS";

} // namespace

namespace DesignScript {

// Gives the script as a QString, converted from the literal anew at each call, ready to be
// injected into a page.
QString source()
{
    // fromLatin1 turns each byte of the literal into one character. A UTF-8 sequence added to the
    // script would therefore arrive as several wrong characters, so the text has to stay within
    // Latin-1.
    return QString::fromLatin1(Script);
}

} // namespace DesignScript
