import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// A path into the stores or the components, from wherever the importing file is.
const LAYERS_ABOVE_CLIENTS = /^(\.\.?\/)+(store|components)(\/|$)/;
const CLIENT_LAYER_MESSAGE =
  'Clients take what they need in a request context; they do not import stores or components.';

export default tseslint.config(
  { ignores: ['dist'] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ['**/*.{ts,tsx}'],
    languageOptions: { ecmaVersion: 2022, globals: globals.browser },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    // The service clients lie under the stores: the stores gather a request context and hand
    // it to them, so a client never reaches back into a store or a component.
    files: ['src/client/**/*.{ts,tsx}', 'src/kivoapi/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              regex: LAYERS_ABOVE_CLIENTS.source,
              message: CLIENT_LAYER_MESSAGE,
            },
          ],
        },
      ],
      'no-restricted-syntax': [
        'error',
        {
          selector: `ImportExpression[source.value=${LAYERS_ABOVE_CLIENTS}]`,
          message: CLIENT_LAYER_MESSAGE,
        },
      ],
    },
  },
);
