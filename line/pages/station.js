// The page of a station or a program (or both): yield per day, failures per step, capability,
// drift alarms and the control chart of a chosen result. It asks the server for its mark
// about once a second and reads everything again when the mark changed.
'use strict';

(() => {
    const byId = id => document.getElementById(id);
    const address = new URLSearchParams(location.search);
    const station = address.get('station') || '';
    const program = address.get('program') || '';
    const since = /^\d{4}-\d{2}-\d{2}$/.test(address.get('since') || '')
        ? address.get('since') : daysBack(30);
    const selection = {station, program, since};

    // The local date `days` days before today, as YYYY-MM-DD.
    function daysBack(days) {
        const day = new Date();
        day.setDate(day.getDate() - days);
        const two = n => String(n).padStart(2, '0');
        return day.getFullYear() + '-' + two(day.getMonth() + 1) + '-' + two(day.getDate());
    }

    function setUpSelection() {
        for (const [name, value] of [['station', station], ['program', program]]) {
            const input = byId('selection-' + name);
            input.value = value;
            input.disabled = value === ''; // an empty one is not sent
        }
        byId('since').value = since;
        const subgroup = byId('control-subgroup');
        for (let size = 1; size <= 10; ++size)
            subgroup.append(new Option(size === 1 ? '1 (single pieces)' : String(size),
                                       String(size)));
    }

    async function showTitle() {
        let name = station;
        if (station) {
            const line = await Ravik.getJson('/api/v1/line');
            const found = line.stations.find(s => s.station_id === station);
            if (found)
                name = found.name;
        }
        const parts = [];
        if (program)
            parts.push('Program ' + program);
        if (station)
            parts.push((program ? 'on station ' : 'Station ') + name);
        const title = parts.length ? parts.join(' ') : 'Every station';
        byId('title').textContent = title;
        document.title = 'Ravik View: ' + title;
    }

    async function showSummary() {
        const answer = await Ravik.getJson('/api/v1/yield'
                                           + Ravik.query({by: 'day', ...selection}));
        let pieces = 0;
        let failures = 0;
        for (const row of answer.rows) {
            pieces += row.pieces;
            failures += row.failures;
        }
        byId('summary').textContent = pieces === 0
            ? 'No pieces since ' + since + '.'
            : pieces + ' pieces since ' + since + ', ' + failures + ' failed, yield '
                  + Ravik.yieldText(100 * (pieces - failures) / pieces) + '.';
    }

    function statusText(row) {
        if (row.too_few)
            return 'too few values';
        return row.status || '-';
    }

    function resultKey(row) {
        return JSON.stringify([row.program, row.step, row.result]);
    }

    function capabilityRow(row) {
        const line = Ravik.element('tr');
        line.dataset.key = resultKey(row);
        const cells = [
            ['program', row.program], ['step', String(row.step)], ['result', row.result],
            ['unit', row.unit], ['low', Ravik.valueText(row.low_limit)],
            ['high', Ravik.valueText(row.high_limit)], ['n', String(row.n)],
            ['mean', Ravik.valueText(row.mean)], ['cp', Ravik.indexText(row.cp)],
            ['cpk', Ravik.indexText(row.cpk)], ['pp', Ravik.indexText(row.pp)],
            ['ppk', Ravik.indexText(row.ppk)],
        ];
        for (const [name, text] of cells)
            line.append(Ravik.element('td', name, text));
        line.append(Ravik.element('td', 'status colour-' + (row.colour || 'grey'),
                                  statusText(row)));
        return line;
    }

    // The choice of the control chart follows the capability rows; the chosen one stays.
    function fillChoice(rows) {
        const choice = byId('control-step');
        const keys = rows.map(resultKey);
        const shown = Array.from(choice.options, option => option.value);
        if (JSON.stringify(keys) === JSON.stringify(shown))
            return;
        const chosen = choice.value;
        choice.replaceChildren(...rows.map(row => new Option(
            row.program + ' step ' + row.step + ' ' + row.result, resultKey(row))));
        if (keys.includes(chosen))
            choice.value = chosen;
    }

    async function showCapability() {
        const subgroup = byId('control-subgroup').value;
        const answer = await Ravik.getJson('/api/v1/capability'
                                           + Ravik.query({...selection, subgroup}));
        byId('capability').tBodies[0].replaceChildren(...answer.rows.map(capabilityRow));
        byId('capability-note').hidden = answer.rows.length > 0;
        fillChoice(answer.rows);
    }

    async function showControl() {
        const value = byId('control-step').value;
        const img = byId('control-chart');
        const note = byId('control-note');
        if (!value) {
            img.hidden = true;
            note.textContent = 'No result to chart.';
            note.hidden = false;
            return;
        }
        const [chartProgram, step, result] = JSON.parse(value);
        const subgroup = byId('control-subgroup').value;
        const last = byId('control-last').value;
        img.alt = 'Control chart of ' + chartProgram + ' step ' + step + ' ' + result
                  + ', subgroup ' + subgroup;
        await Ravik.showChart(img, note, '/api/v1/chart/control.svg' + Ravik.query({
            program: chartProgram, step, result, subgroup, station, last}));
    }

    function alarmRow(alarm) {
        const line = Ravik.element('tr');
        const cells = [
            ['started', Ravik.timeText(alarm.last_started, '')], ['station', alarm.name],
            ['program', alarm.program], ['step', String(alarm.step)],
            ['result', alarm.result], ['rule', alarm.rule + ' ' + alarm.rule_text],
            ['pieces', String(alarm.pieces)], ['piece', alarm.first_piece_id],
            ['piece', alarm.last_piece_id], ['values', alarm.values],
        ];
        for (const [name, text] of cells)
            line.append(Ravik.element('td', name, text));
        return line;
    }

    // The alarms are shown a page at a time, newest first; `alarmsFrom` is the first shown.
    const alarmsPage = 50;
    let alarmsFrom = 0;

    async function showAlarms() {
        const answer = await Ravik.getJson('/api/v1/alarms' + Ravik.query(
            {...selection, offset: alarmsFrom, limit: alarmsPage}));
        if (answer.alarms.length === 0 && alarmsFrom > 0 && answer.total > 0) {
            alarmsFrom = Math.max(0, answer.total - alarmsPage);
            return showAlarms();
        }
        byId('alarms').tBodies[0].replaceChildren(...answer.alarms.map(alarmRow));
        byId('alarms-note').hidden = answer.alarms.length > 0;
        byId('alarms-shown').textContent = answer.total === 0 ? '' : (alarmsFrom + 1) + ' to '
            + (alarmsFrom + answer.alarms.length) + ' of ' + answer.total;
        byId('alarms-newer').disabled = alarmsFrom === 0;
        byId('alarms-older').disabled = alarmsFrom + answer.alarms.length >= answer.total;
    }

    // One request after the other: a page holds one connection to the server.
    async function showAll() {
        const chosen = Ravik.query(selection);
        await showSummary();
        await Ravik.showChart(byId('yield-chart'), byId('yield-note'),
                              '/api/v1/chart/yield.svg' + chosen);
        await Ravik.showChart(byId('pareto-chart'), byId('pareto-note'),
                              '/api/v1/chart/pareto.svg' + chosen);
        await showCapability();
        await showControl();
        await showAlarms();
    }

    // A change of the chart's choice shows at once; failures go to the status line.
    function onChange(id, work) {
        byId(id).addEventListener('change', () => {
            work().catch(e => Ravik.setStatus(e.message));
        });
    }

    setUpSelection();
    onChange('control-step', showControl);
    onChange('control-subgroup', () => showCapability().then(showControl));
    onChange('control-last', showControl);
    for (const [id, step] of [['alarms-newer', -alarmsPage], ['alarms-older', alarmsPage]]) {
        byId(id).addEventListener('click', () => {
            alarmsFrom = Math.max(0, alarmsFrom + step);
            showAlarms().catch(e => Ravik.setStatus(e.message));
        });
    }

    let mark = null;
    let titled = false;
    Ravik.poll(async () => {
        const now = (await Ravik.getJson('/api/v1/mark')).mark;
        if (now === mark)
            return;
        if (!titled) {
            await showTitle();
            titled = true;
        }
        await showAll();
        mark = now; // only what was shown whole counts as seen
    });
})();
