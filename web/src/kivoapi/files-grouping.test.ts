import { describe, expect, it } from 'vitest';
import { fileFromAnswer } from './files-records';
import {
  groupFilesByTopic,
  initialSelection,
  ORPHAN_GROUP_KEY,
  selectedFiles,
  toggleFile,
  toggleGroup,
} from './files-grouping';

const file = (file_id: string, topic_id: string, bytes = 10) =>
  fileFromAnswer({ file_id, topic_id, bytes });

// Two topics and three unbound files, mixed as a service list comes.
const listed = [
  file('t2-a', 'topic-2'),
  file('o1', '', 1),
  file('t1-a', 'topic-1', 100),
  file('o2', '', 2),
  file('t2-b', 'topic-2'),
  file('o3', '', 3),
];

describe('the file library groups', () => {
  it('puts unbound files first, then topics in the order the list names them', () => {
    const groups = groupFilesByTopic(listed);
    expect(groups.map((g) => [g.key, g.files.map((f) => f.fileId), g.bytes])).toEqual([
      [ORPHAN_GROUP_KEY, ['o1', 'o2', 'o3'], 6],
      ['topic-2', ['t2-a', 't2-b'], 20],
      ['topic-1', ['t1-a'], 100],
    ]);
    expect([...initialSelection(groups)]).toEqual(['o1', 'o2', 'o3']);
  });

  it('has no orphan group and selects nothing when every file has a topic', () => {
    const groups = groupFilesByTopic([file('a', 'x')]);
    expect(groups.map((g) => g.key)).toEqual(['x']);
    expect(initialSelection(groups).size).toBe(0);
  });

  it('a group toggle selects all of a partly selected group, and clears a full one', () => {
    const [, topic2] = groupFilesByTopic(listed);
    const partly = new Set(['t2-a', 'o1']);
    const full = toggleGroup(partly, topic2);
    expect([...full].sort()).toEqual(['o1', 't2-a', 't2-b']);
    expect([...toggleGroup(full, topic2)]).toEqual(['o1']);
    expect(partly.size).toBe(2);
  });

  it('selected files come in list order whatever the order of selection', () => {
    const selected = toggleFile(toggleFile(new Set(), 'o3'), 't2-a');
    expect(selectedFiles(listed, selected).map((f) => f.fileId)).toEqual(['t2-a', 'o3']);
    expect(toggleFile(selected, 'o3').has('o3')).toBe(false);
  });
});
