import { useState } from 'react';
import { serviceApiBase, serviceOrigin } from '../../client/provider-paths';
import { SELECTABLE_PROVIDERS, ServiceProvider, SINGLE_SERVICE_MODE } from '../../client/providers';
import { isDesktopApp } from '../../host';
import { openServicePage } from '../../kivoapi/account';
import Locale from '../../locales';
import { useAccessStore, useAppConfig } from '../../store';
import { AccountConnectPanel } from '../account/AccountConnectPanel';
import uiStyles from '../ui/ui.module.css';
import { balanceQuerySuppressed } from './balance-query';
import { Checkbox, SecretInput, Select } from './controls';
import { FileLibraryRow } from './FileLibraryRow';
import { List, ListRow } from './ListRow';
import { ProviderFieldRows } from './ProviderFieldRows';
import { UsageRow } from './UsageRow';
import styles from './settings.module.css';

const A = Locale.Settings.Access;

function SaasStartRow() {
  const start = () => {
    // The app's own window must stay on the app: the service opens in the system browser.
    if (isDesktopApp()) void openServicePage();
    else window.location.href = serviceOrigin();
  };
  return (
    <ListRow title={A.SaasStart.Title + A.SaasStart.Label} subTitle={A.SaasStart.SubTitle}>
      <button className={`${uiStyles.button} ${uiStyles.primary}`} onClick={start}>
        {A.SaasStart.ChatNow}
      </button>
    </ListRow>
  );
}

function AccessCodeRow() {
  const accessCode = useAccessStore((s) => s.accessCode);
  return (
    <ListRow title={A.AccessCode.Title} subTitle={A.AccessCode.SubTitle}>
      <SecretInput
        value={accessCode}
        placeholder={A.AccessCode.Placeholder}
        ariaLabel={A.AccessCode.Title}
        onChange={(value) => useAccessStore.getState().update((a) => void (a.accessCode = value))}
      />
    </ListRow>
  );
}

function ServiceEndpointRow() {
  const url = useAccessStore((s) => s.kivoapiUrl);
  const example = serviceApiBase();
  return (
    <ListRow
      title={A.KivoAPI.Endpoint.Title}
      subTitle={A.KivoAPI.Endpoint.SubTitle + example}
      testId="settings-service-endpoint"
    >
      <input
        type="text"
        value={url}
        placeholder={example}
        aria-label={A.KivoAPI.Endpoint.Title}
        onChange={(e) => {
          const value = e.currentTarget.value;
          useAccessStore.getState().update((a) => void (a.kivoapiUrl = value));
        }}
      />
    </ListRow>
  );
}

function CustomModelRow() {
  const customModels = useAppConfig((s) => s.customModels);
  return (
    <ListRow title={A.CustomModel.Title} subTitle={A.CustomModel.SubTitle} vertical>
      <input
        type="text"
        className={styles.fullWidth}
        value={customModels}
        placeholder={A.CustomModel.Placeholder}
        aria-label={A.CustomModel.Title}
        onChange={(e) => {
          const value = e.currentTarget.value;
          useAppConfig.getState().update((c) => void (c.customModels = value));
        }}
      />
    </ListRow>
  );
}

/** The account, the service address and, where they apply, other providers' access rows. */
export function AccessGroup() {
  const access = useAccessStore();
  // Asked once: the access-code row must not come and go while the user types.
  const [accessControlAtOpen] = useState(() => useAccessStore.getState().enabledAccessControl());
  const desktop = isDesktopApp();
  const custom = access.useCustomConfig;
  const serviceProvider = access.provider === ServiceProvider.KivoAPI;

  return (
    <List id="custom-model">
      <SaasStartRow />
      {!desktop && accessControlAtOpen && <AccessCodeRow />}
      {!access.hideUserApiKey && (
        <>
          {!desktop && (
            <ListRow title={A.CustomEndpoint.Title} subTitle={A.CustomEndpoint.SubTitle}>
              <Checkbox
                checked={custom}
                ariaLabel={A.CustomEndpoint.Title}
                onChange={(on) => access.update((a) => void (a.useCustomConfig = on))}
              />
            </ListRow>
          )}
          {custom && (
            <ListRow title={A.Provider.Title} subTitle={A.Provider.SubTitle}>
              <Select
                value={access.provider}
                options={SELECTABLE_PROVIDERS}
                ariaLabel={A.Provider.Title}
                disabled={SINGLE_SERVICE_MODE}
                onChange={(provider) => access.update((a) => void (a.provider = provider))}
              />
            </ListRow>
          )}
          {/* Inside the app the service address is always editable, whatever the switch. */}
          {((custom && serviceProvider) || desktop) && <ServiceEndpointRow />}
          {custom && !serviceProvider && <ProviderFieldRows provider={access.provider} />}
        </>
      )}
      <AccountConnectPanel showBalance />
      <FileLibraryRow />
      {!desktop && !balanceQuerySuppressed(access) && <UsageRow />}
      {!SINGLE_SERVICE_MODE && <CustomModelRow />}
    </List>
  );
}
