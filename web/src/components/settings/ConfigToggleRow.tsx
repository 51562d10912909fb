import { useAppConfig, type ConfigState } from '../../store';
import { Checkbox } from './controls';
import { ListRow } from './ListRow';

type BooleanSetting = {
  [K in keyof ConfigState]: ConfigState[K] extends boolean ? K : never;
}[keyof ConfigState];

interface Props {
  title: string;
  subTitle?: string;
  field: BooleanSetting;
  /** The box shows, and writes, the opposite of the stored flag ("don't show …" settings). */
  inverted?: boolean;
}

/** A row whose checkbox writes one on/off setting of the configuration. */
export function ConfigToggleRow({ title, subTitle, field, inverted = false }: Props) {
  const stored = useAppConfig((s) => s[field]);
  return (
    <ListRow title={title} subTitle={subTitle}>
      <Checkbox
        checked={stored !== inverted}
        ariaLabel={title}
        onChange={(checked) =>
          useAppConfig.getState().update((c) => {
            c[field] = checked !== inverted;
          })
        }
      />
    </ListRow>
  );
}
