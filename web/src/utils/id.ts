import { customAlphabet } from 'nanoid';

// 64 symbols, so each random byte's low six bits pick one without bias.
const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-';

/** A 21-character id drawn from the cryptographic random source. */
export const newId: () => string = customAlphabet(ID_ALPHABET, 21);
