import Locale, { ALL_LANG_OPTIONS, changeLang, getLang, type Lang } from '../../locales';
import { SUBMIT_KEYS, THEMES, useAppConfig } from '../../store';
import { openShortcutSheet } from '../frame/use-app-shortcuts';
import uiStyles from '../ui/ui.module.css';
import { ConfigToggleRow } from './ConfigToggleRow';
import { RangeInput, Select } from './controls';
import { List, ListRow } from './ListRow';
import { VersionRow } from './VersionRow';
import { ZoomRow } from './ZoomRow';

export const FONT_SIZE_MIN = 12;
export const FONT_SIZE_MAX = 40;

export function GeneralGroup() {
  const config = useAppConfig();
  const S = Locale.Settings;
  const langs = Object.entries(ALL_LANG_OPTIONS).map(([value, label]) => ({
    value: value as Lang,
    label,
  }));

  return (
    <List>
      <VersionRow />
      <ListRow title={S.SendKey}>
        <Select
          value={config.submitKey}
          options={SUBMIT_KEYS}
          ariaLabel={S.SendKey}
          onChange={(submitKey) => config.update((c) => void (c.submitKey = submitKey))}
        />
      </ListRow>
      <ListRow title={S.Theme}>
        <Select
          value={config.theme}
          options={THEMES.map((theme) => ({ value: theme, label: S.ThemeOptions[theme] }))}
          ariaLabel={S.Theme}
          onChange={(theme) => config.update((c) => void (c.theme = theme))}
        />
      </ListRow>
      <ListRow title={S.Lang.Name}>
        <Select value={getLang()} options={langs} ariaLabel={S.Lang.Name} onChange={changeLang} />
      </ListRow>
      <ListRow title={S.FontSize.Title} subTitle={S.FontSize.SubTitle}>
        <RangeInput
          value={config.fontSize}
          min={FONT_SIZE_MIN}
          max={FONT_SIZE_MAX}
          step={1}
          label={`${config.fontSize}px`}
          ariaLabel={S.FontSize.Title}
          onChange={(size) => config.update((c) => void (c.fontSize = Math.round(size)))}
        />
      </ListRow>
      <ListRow title={S.FontFamily.Title} subTitle={S.FontFamily.SubTitle}>
        <input
          type="text"
          value={config.fontFamily}
          placeholder={S.FontFamily.Placeholder}
          aria-label={S.FontFamily.Title}
          onChange={(e) => {
            const fontFamily = e.currentTarget.value;
            config.update((c) => void (c.fontFamily = fontFamily));
          }}
        />
      </ListRow>
      <ZoomRow />
      <ConfigToggleRow
        title={S.AutoGenerateTitle.Title}
        subTitle={S.AutoGenerateTitle.SubTitle}
        field="enableAutoGenerateTitle"
      />
      <ConfigToggleRow
        title={S.SendPreviewBubble.Title}
        subTitle={S.SendPreviewBubble.SubTitle}
        field="sendPreviewBubble"
      />
      <ConfigToggleRow
        title={S.ReplyNotifications.Title}
        subTitle={S.ReplyNotifications.SubTitle}
        field="replyNotifications"
      />
      <ListRow title={S.ShortcutSheet.Title} subTitle={S.ShortcutSheet.SubTitle}>
        <button
          type="button"
          className={uiStyles.button}
          data-testid="open-shortcut-sheet"
          onClick={openShortcutSheet}
        >
          {S.ShortcutSheet.Show}
        </button>
      </ListRow>
      <ConfigToggleRow
        title={Locale.Mask.Config.Artifacts.Title}
        subTitle={Locale.Mask.Config.Artifacts.SubTitle}
        field="enableArtifacts"
      />
      <ConfigToggleRow
        title={Locale.Mask.Config.CodeFold.Title}
        subTitle={Locale.Mask.Config.CodeFold.SubTitle}
        field="enableCodeFold"
      />
    </List>
  );
}
