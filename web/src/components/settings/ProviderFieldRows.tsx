import { useAccessStore } from '../../store';
import { SecretInput, Select } from './controls';
import { ListRow } from './ListRow';
import { PROVIDER_FIELDS, type ProviderField } from './provider-fields';

function FieldRow({ spec }: { spec: ProviderField }) {
  const value = useAccessStore((s) => s[spec.field]);
  const write = (next: string) =>
    useAccessStore.getState().update((a) => {
      (a as Record<string, unknown>)[spec.field] = next;
    });
  const { Title, SubTitle, Placeholder } = spec.texts;

  let control;
  if (spec.kind === 'secret') {
    control = (
      <SecretInput value={value} placeholder={Placeholder} ariaLabel={Title} onChange={write} />
    );
  } else if (spec.kind === 'select') {
    control = (
      <Select value={value} options={spec.options ?? []} ariaLabel={Title} onChange={write} />
    );
  } else {
    control = (
      <input
        type="text"
        value={value}
        placeholder={spec.example ?? Placeholder}
        aria-label={Title}
        onChange={(e) => write(e.currentTarget.value)}
      />
    );
  }
  return (
    <ListRow title={Title} subTitle={SubTitle + (spec.example ?? '')}>
      {control}
    </ListRow>
  );
}

/** The endpoint, key and version rows of a provider other than the service. */
export function ProviderFieldRows({ provider }: { provider: string }) {
  return (
    <>
      {(PROVIDER_FIELDS[provider] ?? []).map((spec) => (
        <FieldRow key={spec.field} spec={spec} />
      ))}
    </>
  );
}
