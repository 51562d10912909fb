import Locale from '../../locales';
import { ConfigToggleRow } from './ConfigToggleRow';
import { List } from './ListRow';

export function MaskGroup() {
  const M = Locale.Settings.Mask;
  return (
    <List testId="settings-masks">
      <ConfigToggleRow
        title={M.Splash.Title}
        subTitle={M.Splash.SubTitle}
        field="dontShowMaskSplashScreen"
        inverted
      />
      <ConfigToggleRow
        title={M.Builtin.Title}
        subTitle={M.Builtin.SubTitle}
        field="hideBuiltinMasks"
      />
    </List>
  );
}
