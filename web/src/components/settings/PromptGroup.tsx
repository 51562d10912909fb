import { useState } from 'react';
import Locale from '../../locales';
import { SearchService, usePromptStore } from '../../store/prompt';
import uiStyles from '../ui/ui.module.css';
import { ConfigToggleRow } from './ConfigToggleRow';
import { List, ListRow } from './ListRow';
import { PromptListModal } from './PromptListModal';

export function PromptGroup() {
  const P = Locale.Settings.Prompt;
  const userCount = usePromptStore((s) => Object.keys(s.prompts).length);
  const [listOpen, setListOpen] = useState(false);
  return (
    <List testId="settings-prompts">
      <ConfigToggleRow
        title={P.Disable.Title}
        subTitle={P.Disable.SubTitle}
        field="disablePromptHint"
      />
      <ListRow title={P.List} subTitle={P.ListCount(SearchService.count.builtin, userCount)}>
        <button
          className={uiStyles.button}
          data-testid="prompt-list-open"
          onClick={() => setListOpen(true)}
        >
          {P.Edit}
        </button>
        {listOpen && <PromptListModal onClose={() => setListOpen(false)} />}
      </ListRow>
    </List>
  );
}
